// The six built-in levels as data: each map's size, codes and starts, and
// the frame every map shares.
#include "state/levels.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(state_level_maps, every_map_is_30_rows_of_30_known_codes_with_one_player_and_three_guards)
{
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        int players = 0, guards = 0;
        for (int row = 0; row < MAP_ROWS; ++row) {
            const char* text = level_table[level][row];
            ASSERT_EQ(std::strlen(text), size_t(MAP_COLS)) << "level " << level << " row " << row;
            for (int col = 0; col < MAP_COLS; ++col) {
                // No hole (code 2) is built in.
                EXPECT_NE(std::strchr(".1345678", text[col]), nullptr)
                    << "level " << level << " (" << col << ", " << row << ") is '" << text[col] << "'";
                players += text[col] == '7';
                guards += text[col] == '8';
            }
        }
        EXPECT_EQ(players, 1) << "level " << level;
        EXPECT_GE(guards, GUARD_COUNT) << "level " << level;
    }
}

TEST(state_level_maps, all_maps_share_the_frame)
{
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        for (int row = 24; row < MAP_ROWS; ++row)
            EXPECT_STREQ(level_table[level][row], level_table[0][row]) << "level " << level;
        EXPECT_STREQ(level_table[level][24], "666666666666666666666666666666");
        for (int row = 5; row <= 23; ++row)
            for (int col : {0, 1, 2, 3, 4, 5, 24, 25, 26, 27, 28, 29})
                EXPECT_EQ(level_tile(level, col, row), TILE_STONE)
                    << "level " << level << " (" << col << ", " << row << ")";
    }
}
