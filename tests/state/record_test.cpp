// Records of play: the head of comment lines is read strictly, each fault
// one line naming its place; what is written reads back as it was.
#include "state/record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sixty-four 'a's meet the reader's rule of 64 lower-case hex digits, so the digest line passes in
// the cases that test a later line.
const std::string DIGEST(64, 'a');
const std::string HEAD = "# velo record 1\n# pack sha256 " + DIGEST + "\n";

} // namespace

TEST(state_record, written_records_read_back_and_their_claims_compare)
{
    // A claim is of one of two kinds, told apart by the flag: with false the score counts and
    // frames is 0, with true it is the other way round.
    const RecordClaim best{DIGEST, 3, false, 23400, 0};
    const RecordClaim clear{DIGEST, 5, true, 0, 1234};
    for (const RecordClaim& claim : {best, clear}) {
        const std::string text = write_record(claim, "START\n30 RIGHT\n");
        // A fresh claim for each pass, so no value left from the one before can make a comparison
        // hold.
        RecordClaim read;
        std::string error;
        ASSERT_TRUE(read_record(text, "r", read, error)) << error;
        EXPECT_EQ(read.digest, claim.digest);
        EXPECT_EQ(read.start_level, claim.start_level);
        EXPECT_EQ(read.clear, claim.clear);
        EXPECT_EQ(read.score, claim.score);
        EXPECT_EQ(read.frames, claim.frames);
    }
    EXPECT_EQ(record_claim_text(best), "best score 23,400 from level 3");
    EXPECT_EQ(record_claim_text(clear), "level 5 cleared in 1,234 frames");
    RecordClaim more = best, fewer = clear;
    // One point more or one frame less is the smallest lead that can win; an equal claim does not
    // beat itself.
    more.score += 1;
    fewer.frames -= 1;
    EXPECT_TRUE(record_beats(more, best));
    EXPECT_FALSE(record_beats(best, best));
    EXPECT_TRUE(record_beats(fewer, clear));
    EXPECT_FALSE(record_beats(clear, fewer));
}

TEST(state_record, a_bad_head_is_one_line_naming_its_place)
{
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"# velo record 2\n", "r:1: expected '# velo record 1'"},
        {HEAD + "# start level 1\n", "r:4: the record ends before its comment lines do"},
        {"# velo record 1\n# pack sha256 " + std::string(64, 'A') +
             "\n# start level 1\n# claims score 5\n",
         "r:2: expected '# pack sha256 ' and 64 lower-case hex digits"},
        {HEAD + "# start level 01\n# claims score 5\n",
         "r:3: expected '# start level ' and a level from 1 to 1000"},
        {HEAD + "# start level 1\n# claims score 0\n", "r:4: expected a score from 1 to 999999"},
        {HEAD + "# start level 1\n# claims score 1000000\n", "r:4: expected a score from 1 to 999999"},
        {HEAD + "# start level 1\n# claims clear in 0 frames\n",
         "r:4: expected frames from 1 to 100000000"},
        {HEAD + "# start level 1\n# claims clear in 5\n",
         "r:4: expected '# claims score S' or '# claims clear in F frames'"},
        {HEAD + "# start level 1 \n# claims score 5\n",
         "r:3: expected '# start level ' and a level from 1 to 1000"},
        {HEAD + "# start level 1\n# claims score 5\n" + std::string(RECORD_BYTES_MAX, '-'),
         "r:1: over 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        RecordClaim claim;
        std::string error;
        EXPECT_FALSE(read_record(c.text, "r", claim, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(claim.digest.empty());
    }
}
