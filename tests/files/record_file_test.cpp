// Records of play as files: a better record replaces the kept one, a worse
// one leaves it; a kept file that is not a record is moved aside, never
// lost; a recording over the limit is not kept; a write killed at any
// moment or met by a full disk leaves the old record or the new, whole.
#include "files/record_file.h"
#include "scratch_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test makes keep_record act on a folder of its own, then reads the kept file back from disk
// and compares it with write_record's text for the claim that should have won. Calls that must
// succeed go through keep, while the kill loop and the full disk call keep_record directly because
// they need the raw result or a process that never returns. The file's place comes from
// record_file_path, so the tests also pin which claims share one file.
const std::string DIGEST(64, 'b');

// Returns whether the record replaced the kept one, not whether the call succeeded. Turning down a
// worse record is still a success, so an error fails the test here while a plain false is left for
// the caller to judge.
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
    // Fewer frames is better for a clear: with 500 kept, 600 is turned down and 400 replaces it.
    RecordClaim slower = clear, faster = clear;
    slower.frames = 600;
    faster.frames = 400;
    EXPECT_FALSE(keep(folder, slower, "START\n", note));
    EXPECT_EQ(read_file(path), write_record(clear, "START\n"));
    EXPECT_TRUE(keep(folder, faster, "START\n", note));
    EXPECT_EQ(read_file(path), write_record(faster, "START\n"));

    // The best score, whatever level its game started at.
    const RecordClaim best{DIGEST, 1, false, 300, 0};
    // Levels 1 and 3 compete for one score file, which the lookup below finds with level 0. 400
    // replaces 300, and offering 300 again changes nothing.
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
    // The script alone fills the limit, so the claim lines written with it push the text over. At
    // 10 frames against 50 the claim would win otherwise, which leaves size as the reason for
    // turning it down.
    EXPECT_FALSE(keep(folder, faster, std::string(RECORD_BYTES_MAX, '-'), note));
    EXPECT_EQ(read_file(path), write_record(clear, "START\n"));
}

TEST(files_record_file, a_kill_at_any_moment_of_a_write_leaves_the_old_record_or_the_new_whole)
{
    ScratchDir dir("record_kill");
    const std::string folder = dir.path, path = record_file_path(folder, DIGEST, false, 0);
    // A recording of some size, so that a write takes a while.
    const std::string script = std::string(20000, '\n') + "START\n";
    std::string note;
    // Score 1 is on disk before the first kill, so a readable record must exist even if a child
    // dies before finishing any write.
    ASSERT_TRUE(keep(folder, RecordClaim{DIGEST, 1, false, 1, 0}, script, note));
    constexpr int KILLS = 200;
    std::mt19937 random(41);
    int best_seen = 1, same = 0, moved_on = 0;
    for (int kill_number = 0; kill_number < KILLS; ++kill_number) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each score beats the one before, so no call can be turned down as worse. The loop
            // has no exit: only the kill ends the child, which therefore never runs the test's own
            // cleanup on the shared scratch folder.
            for (int best = best_seen + 1;; ++best) {
                const RecordClaim claim{DIGEST, 1, false, best, 0};
                bool kept = false;
                std::string error, said;
                keep_record(folder, claim, write_record(claim, script), kept, error, said);
            }
        }
        // A random moment of the writes, not a wait for anything.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        // kill only sends the signal. Waiting for the child to end means no writer is left when
        // the file is read.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::string text, error;
        RecordClaim claim;
        ASSERT_TRUE(read_record_file(path, text, claim, error))
            << "after kill " << kill_number << ": " << error;
        // The expected text is rebuilt from the claim just read, since the parent can't know which
        // score the child reached. A cut or mixed file would differ from it.
        ASSERT_EQ(text, write_record(claim, script)) << "after kill " << kill_number;
        ASSERT_GE(claim.score, best_seen);
        (claim.score == best_seen ? same : moved_on) += 1;
        // The next child starts above this score. If 7 was kept, it writes 8, 9 and so on, and a
        // later read below 7 fails.
        best_seen = claim.score;
    }
    std::printf("%d kills: %d left the record as it was, %d a newer one, all whole\n", KILLS, same,
                moved_on);
    // If every kill came before a first whole write, the checks above would only have reread the
    // starting record.
    EXPECT_GT(moved_on, 0) << "no kill came after a whole write";
}

TEST(files_record_file, a_full_disk_is_one_line_and_keeps_the_old_record)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a full disk is a small tmpfs, and mounting one needs root";
    ScratchDir dir("record_full");
    const std::string said = on_small_disk(dir.path, "256k", [&]() -> std::string {
        const std::string folder = dir / "velo", path = record_file_path(folder, DIGEST, true, 1);
        std::string note;
        if (!keep(folder, RecordClaim{DIGEST, 1, true, 0, 500}, "START\n", note))
            return "the first write failed";
        // Taken before the failing write, so the comparison afterwards is byte for byte.
        const std::string old_text = read_file(path);
        // A faster clear whose recording is more than the disk has left.
        const RecordClaim faster{DIGEST, 1, true, 0, 400};
        bool kept = false;
        std::string error;
        // 300000 bytes of script exceed the whole 256k disk, which is 262144 bytes, so the write
        // can't fit however little the old record takes.
        const bool ok = keep_record(folder, faster, write_record(faster, std::string(300000, '\n')),
                                    kept, error, note);
        // Result, error, fate of the old record and any leftover .new file are joined into one
        // text, so a single comparison outside checks all four.
        return std::string(ok ? "written" : "refused") + "\n" + error + "\n" +
               (read_file(path) == old_text ? "old kept" : "old lost") + "\n" +
               (access((path + ".new").c_str(), F_OK) == 0 ? "new left" : "no new left");
    });
    if (said.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << said.substr(6);
    const std::string path = record_file_path(dir / "velo", DIGEST, true, 1);
    EXPECT_EQ(said, "refused\n" + path +
                        ": cannot write the record: No space left on device; the old record is kept\n"
                        "old kept\nno new left");
    // "refused" and its newline take eight characters, so the printed part starts at the error and
    // stops at its line end.
    std::printf("full disk: %s\n", said.substr(8, said.find('\n', 8) - 8).c_str());
}
