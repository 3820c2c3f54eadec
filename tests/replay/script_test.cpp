// velo-replay's input scripts: what a script parses to, and the one-line
// message for each fault.
#include "core/buttons.h"
#include "replay/script.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t bit(int button)
{
    return uint32_t(1) << button;
}

// The expected runs are plain pairs, which gtest can compare and print without help from
// ScriptRun.
struct GoodScript {
    const char* text;
    std::vector<std::pair<uint32_t, uint32_t>> runs; // count, buttons
};

struct BadScript {
    const char* text;
    // The whole message, compared exactly, with the file name and line in front.
    const char* error;
};

std::vector<std::pair<uint32_t, uint32_t>> parsed(const std::string& text)
{
    std::vector<ScriptRun> runs;
    std::string error;
    // EXPECT and not ASSERT, because gtest's ASSERT macros work only in functions returning void.
    // The script's text is printed on failure to tell the cases apart.
    EXPECT_TRUE(parse_script(text, "run.txt", runs, error)) << text << " -> " << error;
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const ScriptRun& s : runs)
        out.emplace_back(s.count, s.buttons);
    return out;
}

// The cases pin the fine points: a line without a count lasts one poll, "-" adds no button even
// among others, so "3 A - B" holds A and B, and naming a button twice changes nothing. Equal
// neighbouring lines stay separate runs, "007" is 7, and a carriage return counts as blank space.
TEST(replay_script, good_scripts_parse_to_their_runs)
{
    // clang-format off
    const GoodScript cases[] = {
        {"", {}},
        {"# only a comment\n\n   \t\n", {}},
        {"START\n20 -\nA RIGHT\n9 RIGHT\n",
         {{1, bit(BTN_START)}, {20, 0}, {1, bit(BTN_A) | bit(BTN_RIGHT)}, {9, bit(BTN_RIGHT)}}},
        {"UP DOWN LEFT RIGHT START SELECT L R A B VOLUP VOLDOWN",
         {{1, bit(BTN_UP) | bit(BTN_DOWN) | bit(BTN_LEFT) | bit(BTN_RIGHT) | bit(BTN_START) |
                  bit(BTN_SELECT) | bit(BTN_L) | bit(BTN_R) | bit(BTN_A) | bit(BTN_B) |
                  bit(BTN_VOLUP) | bit(BTN_VOLDOWN)}}},
        {"3 A - B # dig both ways\r\n", {{3, bit(BTN_A) | bit(BTN_B)}}},
        {"- A\nA A\n", {{1, bit(BTN_A)}, {1, bit(BTN_A)}}},
        {"\t100000000\tUP", {{100000000, bit(BTN_UP)}}},
        {"007 L#no space before the comment", {{7, bit(BTN_L)}}},
        {"1 -\n-\n", {{1, 0}, {1, 0}}},
    };
    // clang-format on
    for (const GoodScript& c : cases)
        EXPECT_EQ(parsed(c.text), c.runs) << c.text;
}

TEST(replay_script, each_bad_script_gives_its_one_line_message)
{
    // clang-format off
    const BadScript cases[] = {
        {"A\n# comment\n\nJUMP\n", "run.txt:4: unknown button 'JUMP'"},
        {"start\n", "run.txt:1: unknown button 'start'"},
        {"UP\n5\n", "run.txt:2: count without a button"},
        {"5 # only a count\n", "run.txt:1: count without a button"},
        {"0 A\n", "run.txt:1: count out of range '0'"},
        {"100000001 A\n", "run.txt:1: count out of range '100000001'"},
        {"99999999999999999999999 A\n", "run.txt:1: count out of range '99999999999999999999999'"},
        {"3x A\n", "run.txt:1: bad count '3x'"},
        {"A 5\n", "run.txt:1: count not at the start of the line '5'"},
        {"-5 A\n", "run.txt:1: unknown button '-5'"},
        {"A\nB\nRIGHT,\n", "run.txt:3: unknown button 'RIGHT,'"},
        {"A\x1b[2J\n", "run.txt:1: unknown button 'A\\x1b[2J'"},
        {"BUTTON_WITH_A_VERY_LONG_NAME_THAT_GOES_ON\n",
         "run.txt:1: unknown button 'BUTTON_WITH_A_VERY_LONG_NAME_THA...'"},
        {"A\nUP\n7 JUMP", "run.txt:3: unknown button 'JUMP'"},
    };
    // clang-format on
    for (const BadScript& c : cases) {
        // Fresh for each case, so neither runs nor a message can be left over from the one before.
        std::vector<ScriptRun> runs;
        std::string error;
        EXPECT_FALSE(parse_script(c.text, "run.txt", runs, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(replay_script, a_script_that_cannot_be_read_names_the_file)
{
    std::string text, error;
    // The two calls fail at different steps: a missing file cannot be opened, while a folder opens
    // and then fails on reading. The endings are the system's own error texts.
    EXPECT_FALSE(read_script_text("/nonexistent/run.txt", text, error));
    EXPECT_EQ(error, "/nonexistent/run.txt: cannot open: No such file or directory");
    EXPECT_FALSE(read_script_text("/", text, error));
    EXPECT_EQ(error, "/: cannot read: Is a directory");
}

} // namespace
