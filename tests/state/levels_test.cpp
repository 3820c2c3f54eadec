// The six built-in levels as data: each map's size, codes and starts, and
// the frame every map shares; and the six as a pack: the committed
// packs/velo.pack is what velo-builtin-pack writes, and reads back as the
// game's own maps.
#include "files/pack_file.h"
#include "state/levels.h"
#include "state/pack.h"

#include "scratch_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The maps are checked as plain strings, a row at a time. Players must number exactly one, but
// guards only at least GUARD_COUNT, so a map with a fourth guard start passes.
TEST(state_levels, every_map_is_30_rows_of_30_known_codes_with_one_player_and_three_guards)
{
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        int players = 0, guards = 0;
        for (int row = 0; row < MAP_ROWS; ++row) {
            const char* text = level_table[level][row];
            // This must stop the test rather than only note a failure. The loop below indexes
            // MAP_COLS characters, and strchr would also find a terminating NUL in the code list,
            // letting a short row pass as known codes.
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

TEST(state_levels, all_maps_share_the_frame)
{
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        // Rows 24 to 29 are compared with those of level 0, so level 0 itself is only pinned by
        // the literal for row 24 and by the stone check.
        for (int row = 24; row < MAP_ROWS; ++row)
            EXPECT_STREQ(level_table[level][row], level_table[0][row]) << "level " << level;
        EXPECT_STREQ(level_table[level][24], "666666666666666666666666666666");
        // Stone at columns 0 to 5 and 24 to 29 leaves columns 6 to 23, 18 cells, free to differ.
        // Rows 0 to 4 are not checked here. level_tile takes the column first, while level_table
        // is indexed by row.
        for (int row = 5; row <= 23; ++row)
            for (int col : {0, 1, 2, 3, 4, 5, 24, 25, 26, 27, 28, 29})
                EXPECT_EQ(level_tile(level, col, row), TILE_STONE)
                    << "level " << level << " (" << col << ", " << row << ")";
    }
}

TEST(state_levels, the_committed_pack_is_what_the_tool_writes)
{
    const std::string committed = read_file(VELO_SOURCE_DIR "/packs/velo.pack");
    EXPECT_EQ(committed, write_pack(built_in_pack()))
        << "write it again: build-test/velo-builtin-pack packs/velo.pack";
}

TEST(state_levels, the_committed_pack_reads_as_the_six_built_in_maps)
{
    Pack pack;
    std::string error;
    ASSERT_TRUE(read_pack_file(VELO_SOURCE_DIR "/packs/velo.pack", pack, error)) << error;
    // A wrong count ends the test here, before the loop indexes levels by LEVEL_COUNT.
    ASSERT_EQ(pack.levels.size(), size_t(LEVEL_COUNT));
    for (int level = 0; level < LEVEL_COUNT; ++level)
        for (int row = 0; row < MAP_ROWS; ++row)
            EXPECT_EQ(pack.levels[level].rows[row], level_table[level][row])
                << "level " << level + 1 << " row " << row;
}
