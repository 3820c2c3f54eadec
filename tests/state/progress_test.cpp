// A pack's progress as text: what one game notes, two records merged, and
// the one strict reader, each fault one line naming the place.
#include "state/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the form matters, 64 lower-case hex digits; it is not computed from a pack. It has to be
// defined before FORTY_TEXT, which is joined from it during static initialisation. The bad records
// below also count on its first digit being an "a".
const std::string DIGEST(64, 'a');

// Levels are given by index from 0, and indexes 3 and 7 are left out so that the cleared digits
// have gaps. Index 11 is the twelfth level, so it is written as "reached 12".
PackProgress forty_levels()
{
    PackProgress p = fresh_progress(DIGEST, "/packs/long.pack", 40);
    for (int level : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        note_level_cleared(p, level);
    note_level_reached(p, 11);
    note_score(p, 23400);
    return p;
}

// The seven lines have a fixed order, and the errors below name them by number, from r:1 to r:7.
// In the cleared line the digit at position i stands for level index i, with one digit for each of
// the 40 levels.
const std::string FORTY_TEXT = "velo progress 1\n"
                               "pack " +
                               DIGEST +
                               "\n"
                               "path /packs/long.pack\n"
                               "levels 40\n"
                               "reached 12\n"
                               "cleared 1110111011100000000000000000000000000000\n"
                               "best 23400\n";

} // namespace

// Checks the writer against a fixed text first, then the reader against that same text, so an
// error shared by both cannot cancel itself out.
TEST(state_progress, a_record_reads_back_as_written_and_says_what_it_holds)
{
    const PackProgress p = forty_levels();
    EXPECT_EQ(write_progress(p), FORTY_TEXT);
    EXPECT_EQ(progress_summary(p), "12 of 40 reached, 9 cleared, best 23,400");
    PackProgress back;
    std::string error;
    ASSERT_TRUE(read_progress(FORTY_TEXT, "r", back, error)) << error;
    EXPECT_EQ(write_progress(back), FORTY_TEXT);
    EXPECT_EQ(back.cleared, p.cleared);
}

// Each note function returns whether the record changed, which tells its caller if there is
// anything new.
TEST(state_progress, a_game_notes_only_what_it_gained)
{
    PackProgress p = fresh_progress(DIGEST, "/p", 3);
    EXPECT_TRUE(note_level_reached(p, 1));
    EXPECT_FALSE(note_level_reached(p, 0)) << "a lower level is no progress";
    // Clearing a level also reaches the next one. Index 2 is the last of three, so `reached` goes
    // from 2 to 3 and is held there instead of becoming 4.
    EXPECT_TRUE(note_level_cleared(p, 2));
    EXPECT_EQ(p.reached, 3) << "the last level cleared reaches no level past the pack";
    EXPECT_FALSE(note_level_cleared(p, 2));
    // Index 3 equals the number of levels, so it must be turned down before it is used to index
    // the cleared flags.
    EXPECT_FALSE(note_level_cleared(p, 3)) << "the ending's level index is no level";
    EXPECT_TRUE(note_score(p, 500));
    EXPECT_FALSE(note_score(p, 200));
    // The score is held at the maximum. The reader refuses a best above 999999, so a larger one
    // would make a record that could not be read back.
    note_score(p, 5000000);
    EXPECT_EQ(p.best_score, PROGRESS_SCORE_MAX);
}

// Cleared levels are joined, while reached and best take the larger of the two values: the best is
// 900, not the sum of 1000. Clearing index 2 had brought the other record to level 4, and this one
// takes that over but keeps its own path.
TEST(state_progress, two_records_of_one_pack_merge_losing_nothing)
{
    PackProgress mine = fresh_progress(DIGEST, "/mine", 5),
                 theirs = fresh_progress(DIGEST, "/theirs", 5);
    note_level_cleared(mine, 0);
    note_score(mine, 900);
    note_level_cleared(theirs, 1);
    note_level_cleared(theirs, 2);
    note_score(theirs, 100);
    merge_progress(mine, theirs);
    EXPECT_EQ(mine.reached, 4);
    EXPECT_EQ(mine.cleared, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(mine.best_score, 900);
    EXPECT_EQ(mine.path, "/mine");
}

TEST(state_progress, score_figures_are_grouped_in_threes)
{
    // clang-format off
    const std::pair<int, const char*> CASES[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {23400, "23,400"}, {999999, "999,999"}};
    // The cases stand on both sides of the first comma, 999 and 1000, and end at the largest score
    // a record can hold.
    for (const auto& [score, text] : CASES)
        EXPECT_EQ(score_with_commas(score), text);
}

// The digest decides first: a match gives the summary even if the pack has moved to another path.
// Only when no digest matches is the path looked up, and a record with that path means the
// contents have changed. With neither, the pack counts as not played.
TEST(state_progress, a_changed_pack_is_told_by_its_path_under_another_digest)
{
    const std::vector<PackProgress> records = {forty_levels()};
    EXPECT_EQ(progress_line(records, DIGEST, "/elsewhere.pack"), "12 of 40 reached, 9 cleared, best 23,400");
    EXPECT_EQ(progress_line(records, std::string(64, 'b'), "/packs/long.pack"),
              "Changed since last played");
    EXPECT_EQ(progress_line(records, std::string(64, 'b'), "/other.pack"), "Not played yet");
}

TEST(state_progress, a_bad_record_is_one_line_naming_its_place)
{
    // Makes one change in the good record, at the first match. `from` must be present, because
    // replace throws std::out_of_range when find returns npos. Putting "cleared 111" for "cleared
    // 1110" drops one digit and leaves 39 for 40 levels.
    auto with = [](const std::string& from, const std::string& to) {
        std::string text = FORTY_TEXT;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // clang-format on
    struct Case {
        std::string text;
        std::string error;
    };
    // clang-format off
    const Case CASES[] = {
        {"", "r:1: not a progress record: the first line must be \"velo progress 1\""},
        {"velo progress 2\n", "r:1: not a progress record: the first line must be \"velo progress 1\""},
        {FORTY_TEXT.substr(0, FORTY_TEXT.size() - 1), "r:7: the last line has no end: the record is cut short"},
        {FORTY_TEXT.substr(0, FORTY_TEXT.find("levels")), "r:4: the record ends before its \"levels\" line"},
        {FORTY_TEXT + "best 1\n", "r:8: a line after the last one a record has"},
        {with("pack a", "pack A"), "r:2: the pack's digest must be 64 lower-case hex digits"},
        {with("pack a", "pack "), "r:2: the pack's digest must be 64 lower-case hex digits"},
        {with("path /packs", "path \t/packs"), "r:3: the path must be 1 to 4096 bytes without control characters"},
        {with("path /packs/long.pack", "path " + std::string(4097, 'x')),
         "r:3: the path must be 1 to 4096 bytes without control characters"},
        {with("path ", "route "), "r:3: expected \"path VALUE\""},
        {with("levels 40", "levels 0"), "r:4: levels must be 1 to 100"},
        {with("levels 40", "levels 101"), "r:4: levels must be 1 to 100"},
        {with("levels 40", "levels 040"), "r:4: levels must be 1 to 100"},
        {with("reached 12", "reached 41"), "r:5: reached must be 1 to the pack's 40 levels"},
        {with("reached 12", "reached 0"), "r:5: reached must be 1 to the pack's 40 levels"},
        {with("reached 12", "reached -1"), "r:5: reached must be 1 to the pack's 40 levels"},
        {with("cleared 1110", "cleared 111"), "r:6: cleared must be one 0 or 1 for each of the 40 levels"},
        {with("cleared 1110", "cleared 1112"), "r:6: cleared must be one 0 or 1 for each of the 40 levels"},
        {with("reached 12", "reached 10"), "r:6: a level is cleared beyond the furthest reached"},
        {with("best 23400", "best 1000000"), "r:7: best must be a score of 0 to 999999"},
        {with("best 23400", "best 23400 "), "r:7: best must be a score of 0 to 999999"},
        {std::string(PROGRESS_BYTES_MAX + 1, 'x'), "r:1: 8193 bytes, over the record limit of 8192"},
    };
    // clang-format on
    for (const Case& c : CASES) {
        // The record starts out filled, so an empty digest afterwards shows that the reader
        // cleared it, not that it was never set.
        PackProgress p = forty_levels();
        std::string error;
        EXPECT_FALSE(read_progress(c.text, "r", p, error)) << c.error;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(p.digest.empty()) << "nothing of a bad record is kept";
    }
}
