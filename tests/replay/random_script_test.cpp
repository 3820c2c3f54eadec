// The one random-script generator: a seed's script is the same in process
// and from velo-replay, a valid script of about the polls asked for, and a
// bad gestures' table is refused with its line.
#include "child_process.h"
#include "replay/random_script.h"
#include "replay/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the gestures' table from the source tree, the same root the tool is given with --data
// below, so both sides draw from one table.
std::string script_of(uint32_t seed, uint64_t polls)
{
    std::string script, error;
    EXPECT_TRUE(random_script_from(VELO_SOURCE_DIR, seed, polls, script, error)) << error;
    return script;
}

// A gesture line is a weight, a longest run in polls, and button sets parted by |. The first
// gesture has weight 3, runs of up to 5 polls and two choices; the second has weight 1 and holds
// nothing for up to 2.
const char* SMALL_TABLE = "# walk or wait\n3 5 LEFT|RIGHT A\n\n1 2 -\n";

} // namespace

TEST(replay_random_script, holds_the_polls_asked_for_in_gestures_of_the_table)
{
    std::vector<RandomGesture> gestures;
    std::string error;
    ASSERT_TRUE(parse_gestures(SMALL_TABLE, "small", gestures, error)) << error;
    // The comment line and the blank line add no gesture.
    ASSERT_EQ(gestures.size(), 2u);
    EXPECT_EQ(gestures[0].choices, (std::vector<std::string>{"LEFT", "RIGHT A"}));
    // Only even seeds, since odd ones are those that play a lead.
    for (uint32_t seed = 0; seed < 40; seed += 2)
        for (uint64_t polls : {1u, 7u, 500u}) {
            const std::string script = random_script(seed, polls, gestures, "");
            std::vector<ScriptRun> runs;
            ASSERT_TRUE(parse_script(script, "random", runs, error)) << error;
            // A wait of 1 to 5 polls and START, then the gestures.
            ASSERT_GT(runs.size(), 2u);
            EXPECT_LE(runs[0].count, 5u);
            uint64_t used = 0;
            // Runs 0 and 1 are the opening wait and START, which do not count towards the polls
            // asked for.
            for (size_t i = 2; i < runs.size(); ++i) {
                EXPECT_LE(runs[i].count, 5u);
                used += runs[i].count;
            }
            EXPECT_GE(used, polls) << seed;
            // Gestures are added until the total reaches polls, and the last may overshoot by 4 at
            // most: asked for 7 with 6 used, a run of 5 ends at 11, still below 12.
            EXPECT_LT(used, polls + 5) << seed;
            // Only the longest script is expected to show every choice; one of a single poll may
            // hold just one gesture.
            if (polls == 500) {
                for (const char* line : {"\n1 -\n", "\n2 -\n", " LEFT\n", " RIGHT A\n"})
                    EXPECT_NE(script.find(line), std::string::npos) << seed << line;
            }
        }
    // Odd seeds play the lead first; it takes none of the random numbers.
    const std::string plain = random_script(7, 300, gestures, "");
    const std::string header = "# random play, seed 7\n";
    // The lead goes between the header and the random part, which must stay byte for byte what the
    // seed gives without a lead.
    EXPECT_EQ(random_script(7, 300, gestures, "9 A\n"), header + "9 A\n" + plain.substr(header.size()));
    // A lead without a final newline is given one, so it cannot run into the line after it.
    EXPECT_EQ(random_script(7, 300, gestures, "9 A"), header + "9 A\n" + plain.substr(header.size()));
    EXPECT_EQ(random_script(8, 300, gestures, "9 A\n").find("9 A"), std::string::npos);
}

TEST(replay_random_script, a_bad_table_is_refused_with_its_line)
{
    // The line named is the one where reading fails: two weights of 600000 make 1200000, so the
    // second line is blamed. Unlike in a script, a # after the button sets starts no comment here
    // and is reported as part of the set.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "t: no gestures"},
        {"# only a comment\n", "t: no gestures"},
        {"1 2 LEFT\n0 2 LEFT\n", "t:2: expected a weight and a longest run, then the button sets"},
        {"1 0 LEFT\n", "t:1: expected a weight and a longest run, then the button sets"},
        {"1 100000001 LEFT\n", "t:1: expected a weight and a longest run, then the button sets"},
        {"x 2 LEFT\n", "t:1: expected a weight and a longest run, then the button sets"},
        {"1 2\n", "t:1: no button sets"},
        {"1 2 LEFT|JUMP\n", "t:1: bad button set 'JUMP'"},
        {"1 2 LEFT||A\n", "t:1: bad button set ''"},
        {"1 2 3 LEFT\n", "t:1: bad button set '3 LEFT'"},
        {"1 2 A # B\n", "t:1: bad button set 'A # B'"},
        {"600000 2 A\n600000 2 B\n", "t:2: the weights add up to more than 1000000"},
    };
    for (const auto& [table, message] : cases) {
        std::vector<RandomGesture> gestures;
        std::string error;
        EXPECT_FALSE(parse_gestures(table, "t", gestures, error)) << table;
        EXPECT_EQ(error, message) << table;
    }
    std::string script, error;
    EXPECT_FALSE(random_script_from("/nonexistent", 1, 10, script, error));
    EXPECT_EQ(error, std::string("cannot read /nonexistent/") + RANDOM_SCRIPT_GESTURES);
}

TEST(replay_random_script, a_seed_gives_one_script_in_process_and_from_the_tool)
{
    // The seeds run from 0 to 4294967295, the largest 32-bit value, so the tool's reading of its
    // argument is tried at both ends.
    for (uint32_t seed : {0u, 1u, 2u, 300007u, 4294967295u}) {
        const std::string script = script_of(seed, 6000);
        // A second call in the same process must give the same text, so no generator state may
        // carry over from one script to the next.
        EXPECT_EQ(script, script_of(seed, 6000)) << seed;
        const ChildRun tool = run_child(VELO_REPLAY_PATH, {"--data", VELO_SOURCE_DIR, "--random-script",
                                                           std::to_string(seed), "6000"});
        ASSERT_TRUE(tool.exited && tool.status == 0) << tool.err;
        EXPECT_EQ(tool.out, script) << seed;
        EXPECT_EQ(script.rfind("# random play, seed " + std::to_string(seed) + "\n", 0), 0u);
    }
    EXPECT_NE(script_of(2, 6000), script_of(4, 6000));
}
