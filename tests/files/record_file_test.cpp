// Records of play as files: a better record replaces the kept one, a worse
// one leaves it; a kept file that is not a record is moved aside, never
// lost; a recording over the limit is not kept.
#include "files/record_file.h"
#include "scratch_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string DIGEST(64, 'b');

bool keep(const std::string& folder, const RecordClaim& claim, const std::string& script,
          std::string& note)
{
    bool kept = false;
    std::string error;
    EXPECT_TRUE(keep_record(folder, claim, write_record(claim, script), kept, error, note)) << error;
    return kept;
}

} // namespace

TEST(files_record_file, only_a_better_record_replaces_the_one_kept)
{
    ScratchDir dir("record_file");
    const std::string folder = dir / "state/velo";
    std::string note;
    const RecordClaim clear{DIGEST, 2, true, 0, 500};
    EXPECT_TRUE(keep(folder, clear, "START\n", note));
    const std::string path = record_file_path(folder, DIGEST, true, 2);
    EXPECT_EQ(path, folder + "/" + DIGEST + ".level-2.record");
    RecordClaim slower = clear, faster = clear;
    slower.frames = 600;
    faster.frames = 400;
    EXPECT_FALSE(keep(folder, slower, "START\n", note));
    EXPECT_EQ(read_file(path), write_record(clear, "START\n"));
    EXPECT_TRUE(keep(folder, faster, "START\n", note));
    EXPECT_EQ(read_file(path), write_record(faster, "START\n"));

    // The best score, whatever level its game started at.
    const RecordClaim best{DIGEST, 1, false, 300, 0};
    RecordClaim better{DIGEST, 3, false, 400, 0};
    EXPECT_TRUE(keep(folder, best, "START\n", note));
    EXPECT_TRUE(keep(folder, better, "START\n", note));
    EXPECT_FALSE(keep(folder, best, "START\n", note));
    EXPECT_EQ(read_file(record_file_path(folder, DIGEST, false, 0)), write_record(better, "START\n"));
    EXPECT_EQ(note, "");
    EXPECT_FALSE(fs::exists(path + ".new"));
}

TEST(files_record_file, a_bad_kept_file_is_moved_aside_and_a_long_recording_not_kept)
{
    ScratchDir dir("record_file");
    const std::string folder = dir / "velo";
    fs::create_directories(folder);
    const RecordClaim clear{DIGEST, 1, true, 0, 50};
    const std::string path = record_file_path(folder, DIGEST, true, 1);
    ASSERT_TRUE(write_file(path, "not a record\n"));
    std::string note;
    EXPECT_TRUE(keep(folder, clear, "START\n", note));
    EXPECT_EQ(note, path + ":1: expected '# velo record 1'; moved aside to " + path + ".bad");
    EXPECT_EQ(read_file(path + ".bad"), "not a record\n");
    EXPECT_EQ(read_file(path), write_record(clear, "START\n"));

    RecordClaim faster = clear;
    faster.frames = 10;
    EXPECT_FALSE(keep(folder, faster, std::string(RECORD_BYTES_MAX, '-'), note));
    EXPECT_EQ(read_file(path), write_record(clear, "START\n"));
}
