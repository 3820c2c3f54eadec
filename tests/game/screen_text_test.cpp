// What of a pack's text velo-packs' screen can show.
#include "game/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(game_screen_text,
     screen_text_keeps_printable_ascii_and_shows_a_character_of_anything_else_as_one_mark)
{
    struct Case {
        std::string text;
        size_t max;
        std::string shown;
    };
    // clang-format off
    const Case CASES[] = {
        {"Caves", 10, "Caves"},
        {"Zo\xC3\xAB", 10, "Zo?"},
        {"\xE2\x80\x99s", 10, "?s"},
        {"\xF0\x9F\x98\x80!", 10, "?!"},
        {"tab\there", 10, "tab?here"},
        {"0123456789", 10, "0123456789"},
        {"0123456789A", 10, "012345678~"},
        {"\xC3\xAB\xC3\xAB\xC3\xAB", 2, "?~"},
        {"", 5, ""},
        {"abc", 0, ""},
    };
    // clang-format on
    for (const Case& c : CASES)
        EXPECT_EQ(screen_text(c.text, c.max), c.shown) << c.text;
}

// Wrapped lines never pass the width, nor the count of lines; what is cut
// shows its mark on the last line.
TEST(game_screen_text, wrap_text_cuts_at_a_near_space_and_keeps_within_its_lines)
{
    struct Case {
        std::string text;
        size_t width, lines;
        std::vector<std::string> shown;
    };
    // clang-format off
    const Case CASES[] = {
        {"by The velo developers", 13, 2, {"by The velo", "developers"}},
        {"Changed since last played", 13, 2, {"Changed since", "last played"}},
        {"Not played yet", 13, 2, {"Not played", "yet"}},
        {"abcdefghijklmnopqrstuvwxyz", 10, 2, {"abcdefghij", "klmnopqrs~"}},
        {"a bcdefghijklmnop", 10, 3, {"a bcdefghi", "jklmnop"}},
        {"one two three four five six", 9, 2, {"one two", "three fo~"}},
        {"", 10, 2, {}},
        {"word", 10, 0, {}},
    };
    // clang-format on
    for (const Case& c : CASES) {
        const std::vector<std::string> lines = wrap_text(c.text, c.width, c.lines);
        EXPECT_EQ(lines, c.shown) << c.text;
        for (const std::string& line : lines)
            EXPECT_LE(line.size(), c.width) << c.text;
    }
}
