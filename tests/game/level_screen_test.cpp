// load_level_map in both set-up modes, from the built-in level table.
#include "game/level_screen.h"
#include "state/levels.h"

#include "test_surfaces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Pos {
    int col, row;
};

// What a level must come to once loaded, guards in index order. The figures are literals, not read
// through level_tile, so a change in the level table shows here too.
struct LevelSummary {
    int gold;
    Pos player;
    Pos guards[GUARD_COUNT];
};

// clang-format off
const LevelSummary LEVEL_SUMMARIES[LEVEL_COUNT] = {
    {8, {4, 3}, {{22, 9}, {17, 15}, {13, 21}}},
    {7, {11, 10}, {{26, 2}, {4, 3}, {18, 23}}},
    {20, {11, 17}, {{18, 4}, {15, 13}, {17, 23}}},
    {12, {10, 11}, {{4, 3}, {9, 7}, {17, 23}}},
    {6, {11, 11}, {{20, 8}, {19, 17}, {10, 20}}},
    {15, {5, 2}, {{23, 1}, {27, 1}, {21, 3}}},
};
// clang-format on

// What a previous level, a previous attempt and its guards may have left behind.
void leave_leftovers(GameState& s)
{
    // With a hole in each cell, one that the load passes over counts as wrong wherever the level
    // has something else.
    std::memset(s.tile_map, TILE_HOLE, sizeof s.tile_map);
    // No level in LEVEL_SUMMARIES starts the player at column or row 29, so a field the load
    // leaves unwritten cannot match by chance.
    s.player_col = s.player_row = s.player_start_col = s.player_start_row = 29;
    for (Guard& g : s.guards) {
        // Likewise 28 is no guard's start column or row, and the values below differ from the
        // zeros and front sprite expected after a load.
        g.col = g.row = g.start_col = g.start_row = 28;
        g.dir_x = 1;
        g.dir_y = -1;
        g.falling = 1;
        g.climbing = 1;
        g.sprite = SPR_GUARD_LEFT;
    }
}

} // namespace

TEST(game_level_screen, loading_takes_the_starts_out_and_draws_every_cell_as_it_stood)
{
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE("level_index " + std::to_string(level));
        const LevelSummary& want = LEVEL_SUMMARIES[level];
        NumberedTiles drawn;
        GameState s;
        leave_leftovers(s);
        s.setup_mode = SETUP_LOAD;
        s.level_index = level;
        load_level_map(s);

        EXPECT_EQ(s.player_col, want.player.col);
        EXPECT_EQ(s.player_row, want.player.row);
        EXPECT_EQ(s.player_start_col, want.player.col);
        EXPECT_EQ(s.player_start_row, want.player.row);
        for (int i = 0; i < GUARD_COUNT; ++i) {
            const Guard& g = s.guards[i];
            SCOPED_TRACE("guard " + std::to_string(i));
            EXPECT_EQ(g.col, want.guards[i].col);
            EXPECT_EQ(g.row, want.guards[i].row);
            EXPECT_EQ(g.start_col, want.guards[i].col);
            EXPECT_EQ(g.start_row, want.guards[i].row);
            EXPECT_EQ(g.dir_x, 0);
            EXPECT_EQ(g.dir_y, 0);
            EXPECT_EQ(g.falling, 0);
            EXPECT_EQ(g.climbing, 0);
            EXPECT_EQ(g.sprite, SPR_GUARD_FRONT);
        }

        int gold = 0, wrong_cells = 0, wrong_draws = 0;
        for (int row = 0; row < MAP_ROWS; ++row)
            for (int col = 0; col < MAP_COLS; ++col) {
                // The table's code is the reference for both checks: a start cell must be drawn
                // with its start code yet hold TILE_EMPTY in tile_map, while other cells have the
                // same code in both.
                const uint8_t code = level_tile(level, col, row);
                const bool start = code == TILE_PLAYER_START || code == TILE_GUARD_START;
                const uint8_t now = s.tile_map[cell_index(col, row)];
                gold += now == TILE_GOLD;
                // && skips the increment on a match. With three bad cells the counter goes from 0
                // to 3 but only the first is reported by position; the check after the loops gives
                // the total.
                if (now != (start ? TILE_EMPTY : code) && wrong_cells++ == 0)
                    ADD_FAILURE() << "tile_map (" << col << ", " << row << ") is " << int(now);
                if (drawn.cell_drawn_at(col, row) != code && wrong_draws++ == 0)
                    ADD_FAILURE() << "(" << col << ", " << row << ") drawn as "
                                  << drawn.cell_drawn_at(col, row) << ", expected " << int(code);
            }
        EXPECT_EQ(gold, want.gold);
        EXPECT_EQ(wrong_cells, 0);
        EXPECT_EQ(wrong_draws, 0);
    }
}

// Level index 3 has more guard starts than guards. Row by row they include (4, 3), (9, 7), (13,
// 15) and (17, 23), and the last replaces the third in guards[2].
TEST(game_level_screen, level_4s_last_guard_start_wins_and_the_third_is_only_drawn)
{
    NumberedTiles drawn;
    GameState s;
    s.setup_mode = SETUP_LOAD;
    s.level_index = 3;
    load_level_map(s);
    EXPECT_EQ(s.guards[2].col, 17);
    EXPECT_EQ(s.guards[2].row, 23);
    EXPECT_EQ(s.guards[2].start_col, 17);
    EXPECT_EQ(s.guards[2].start_row, 23);
    EXPECT_EQ(s.tile_map[cell_index(13, 15)], TILE_EMPTY);
    EXPECT_EQ(drawn.cell_drawn_at(13, 15), TILE_GUARD_START);
}

TEST(game_level_screen, retry_only_redraws_the_map_as_the_last_attempt_left_it)
{
    NumberedTiles drawn;
    GameState s;
    s.setup_mode = SETUP_LOAD;
    s.level_index = 0;
    load_level_map(s);

    // The last attempt took a gold, refilled a hole, and the death handling
    // put everyone somewhere.
    s.tile_map[cell_index(11, 6)] = TILE_EMPTY;
    s.tile_map[cell_index(8, 7)] = TILE_BRICK;
    // He now stands away from his start at (4, 3), so a retry that sent him back there would fail.
    s.player_col = 9;
    s.player_row = 6;
    s.guards[1].col = 7;
    s.guards[1].row = 8;
    s.guards[1].dir_x = 1;
    s.guards[1].sprite = SPR_GUARD_RIGHT;
    // Copied after the edits and before the retry, so it holds the attempt's end, not the fresh
    // level.
    const GameState before = s;

    // Without this the first load's tiles would still be on the screen and could pass for the
    // retry's drawing.
    fill16(screen, 0);
    s.setup_mode = SETUP_RETRY;
    load_level_map(s);

    EXPECT_EQ(std::memcmp(s.tile_map, before.tile_map, sizeof s.tile_map), 0);
    EXPECT_EQ(s.player_col, before.player_col);
    EXPECT_EQ(s.player_row, before.player_row);
    EXPECT_EQ(s.player_start_col, before.player_start_col);
    EXPECT_EQ(s.player_start_row, before.player_start_row);
    for (int i = 0; i < GUARD_COUNT; ++i) {
        EXPECT_EQ(s.guards[i].col, before.guards[i].col);
        EXPECT_EQ(s.guards[i].row, before.guards[i].row);
        EXPECT_EQ(s.guards[i].start_col, before.guards[i].start_col);
        EXPECT_EQ(s.guards[i].start_row, before.guards[i].start_row);
        EXPECT_EQ(s.guards[i].dir_x, before.guards[i].dir_x);
        EXPECT_EQ(s.guards[i].sprite, before.guards[i].sprite);
    }
    int wrong_draws = 0;
    // Here the map itself is the reference, not level_tile: the player's start (4, 3) was drawn
    // with its start code by the load, but the retry must draw it empty.
    for (int row = 0; row < MAP_ROWS; ++row)
        for (int col = 0; col < MAP_COLS; ++col)
            wrong_draws += drawn.cell_drawn_at(col, row) != s.tile_map[cell_index(col, row)];
    EXPECT_EQ(wrong_draws, 0);
}
