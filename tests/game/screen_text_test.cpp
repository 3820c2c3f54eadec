// What of a pack's text velo-packs' screen can show.
#include "game/screen_text.h"

#include <gtest/gtest.h>

#include <string>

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
