/*
 * Digs, ages and refills holes on small hand-drawn maps and checks the game state that results.
 * make_state builds a GameState from rows of tile digits, a test places the player in it, and
 * dig_hole, age_holes and refill_all_holes then change tile_map and dig_timer together. What
 * dig_hole reports is gathered in a Happenings, which told turns into text for comparison. Order
 * within a frame matters: digs come before the ageing, so a new hole is already aged once in its
 * own frame.
 */
#include "fixture_maps.h"
#include "rules/holes.h"
#include "rules/player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using fixture::make_state;
using fixture::TestHooks;
using fixture::tile;
using fixture::told;
using fixture::Told;

namespace {

// A cell's dig timer is non-zero exactly when its tile is TILE_HOLE. Comparing the two conditions
// as booleans catches both mismatches: a hole whose timer is 0, and a timer still running on a
// cell that is no longer a hole.
bool hole_invariant_holds(const GameState& s)
{
    for (int i = 0; i < MAP_CELLS; ++i)
        if ((s.dig_timer[i] != 0) != (s.tile_map[i] == TILE_HOLE))
            return false;
    return true;
}

// One dig on a fixture whose first row is the player's and second row the
// targets'; the rest of the map is stone. Positions relative to (col0, row0).
struct DigCase {
    // Becomes part of the generated test's name, so it must be unique in the table and hold only
    // letters, digits and underscores. PrintTo shows it in failure messages too.
    const char* name;
    int col0, row0;
    std::vector<std::string> rows;
    // The player's column within the first row: right_at_column_29 puts him at 28 + 1 = 29.
    int col;
    // Added to the player's column to find the target, so the constants act as signed steps: from
    // column 11, DIG_LEFT leads to 10 and DIG_RIGHT to 12.
    int side;
    bool dug;
};

// clang-format off
const DigCase DIG_CASES[] = {
    {"left_with_empty_beside", 10, 10, {"..", "11"}, 1, DIG_LEFT, true},
    {"left_with_hole_beside", 10, 10, {"2.", "11"}, 1, DIG_LEFT, true},
    {"left_with_rope_beside", 10, 10, {"4.", "11"}, 1, DIG_LEFT, true},
    {"left_with_ladder_beside", 10, 10, {"3.", "11"}, 1, DIG_LEFT, false},
    {"left_with_brick_beside", 10, 10, {"1.", "11"}, 1, DIG_LEFT, false},
    {"left_with_gold_beside", 10, 10, {"5.", "11"}, 1, DIG_LEFT, false},
    {"left_with_stone_beside", 10, 10, {"6.", "11"}, 1, DIG_LEFT, false},
    {"right_with_empty_beside", 10, 10, {"..", "11"}, 0, DIG_RIGHT, true},
    {"right_with_rope_beside", 10, 10, {".4", "11"}, 0, DIG_RIGHT, true},
    {"right_with_ladder_beside", 10, 10, {".3", "11"}, 0, DIG_RIGHT, false},
    {"right_with_gold_beside", 10, 10, {".5", "11"}, 0, DIG_RIGHT, false},
    {"stone_target", 10, 10, {"..", "61"}, 1, DIG_LEFT, false},
    {"open_hole_target", 10, 10, {"..", "21"}, 1, DIG_LEFT, false},
    {"empty_target", 10, 10, {"..", ".1"}, 1, DIG_LEFT, false},
    {"ladder_target", 10, 10, {"..", "31"}, 1, DIG_LEFT, false},
    {"rope_target", 10, 10, {"..", "41"}, 1, DIG_LEFT, false},
    {"gold_target", 10, 10, {"..", "51"}, 1, DIG_LEFT, false},
    {"from_a_ladder", 10, 10, {".3", "11"}, 1, DIG_LEFT, true},
    {"from_a_rope", 10, 10, {"4.", "11"}, 0, DIG_RIGHT, true},
    {"from_a_hole", 10, 10, {".2", "11"}, 1, DIG_LEFT, true},
    {"left_at_column_0", 0, 10, {"..", "11"}, 0, DIG_LEFT, false},
    {"right_at_column_29", 28, 10, {"..", "11"}, 1, DIG_RIGHT, false},
    {"on_row_29", 10, 29, {"..."}, 1, DIG_LEFT, false},
};
// clang-format on

void PrintTo(const DigCase& c, std::ostream* os)
{
    *os << c.name;
}

class rules_holes_digs : public testing::TestWithParam<DigCase> {};

TEST_P(rules_holes_digs, dig_is_made_only_where_side_and_target_allow)
{
    const DigCase& c = GetParam();
    GameState s = make_state(TILE_STONE, c.col0, c.row0, c.rows);
    s.player_col = c.col0 + c.col;
    s.player_row = c.row0;
    s.score = 100;
    // Taken once the player and score are set, so that later differences in the maps can come only
    // from the dig.
    GameState before = s;
    Happenings said;

    dig_hole(s, c.side, said);

    // In the edge cases this lies off the map: -1 from column 0, 30 from column 29. That is why
    // the cell index is worked out only in the branch where a dig is expected.
    int target_col = s.player_col + c.side;
    if (c.dug) {
        int target = cell_index(target_col, s.player_row + 1);
        EXPECT_EQ(s.tile_map[target], TILE_HOLE);
        // The timer starts at 1 because 0 stands for a cell without an open hole.
        EXPECT_EQ(s.dig_timer[target], 1);
        EXPECT_EQ(s.score, 100 - DIG_COST);
        EXPECT_EQ(told(said), Told{"hole_dug " + std::to_string(target_col) + " " +
                                   std::to_string(s.player_row + 1)});
        // Putting the dug cell back as it was lets the two whole-map comparisons below serve both
        // outcomes: after a dig they prove that the other cells were left alone, after a refusal
        // that nothing changed.
        s.tile_map[target] = before.tile_map[target];
        s.dig_timer[target] = before.dig_timer[target];
    } else {
        EXPECT_EQ(s.score, 100);
        EXPECT_EQ(told(said), Told{}) << "a refused dig says nothing";
    }
    EXPECT_EQ(std::memcmp(s.tile_map, before.tile_map, MAP_CELLS), 0) << "no other cell changes";
    EXPECT_EQ(std::memcmp(s.dig_timer, before.dig_timer, MAP_CELLS), 0);
}

INSTANTIATE_TEST_SUITE_P(rules, rules_holes_digs, testing::ValuesIn(DIG_CASES),
                         [](const testing::TestParamInfo<DigCase>& info) { return info.param.name; });

TEST(rules_holes, a_and_b_in_one_frame_dig_both_sides_for_40)
{
    GameState s = make_state(TILE_STONE, 10, 10, {"...", "111"});
    s.player_col = 11;
    s.player_row = 10;
    s.music_volume = 0;
    Happenings said;
    // From (11, 10) the two digs aim at (10, 11) and (12, 11). The brick at (11, 11), on which he
    // stands, must survive both.
    dig_hole(s, DIG_LEFT, said);
    dig_hole(s, DIG_RIGHT, said);
    EXPECT_EQ(tile(s, 10, 11), TILE_HOLE);
    EXPECT_EQ(tile(s, 12, 11), TILE_HOLE);
    EXPECT_EQ(tile(s, 11, 11), TILE_BRICK);
    EXPECT_EQ(s.score, -2 * DIG_COST) << "the clamp comes later in the frame";
    EXPECT_EQ(told(said), (Told{"hole_dug 10 11", "hole_dug 12 11"}))
        << "in dig order, whatever the volume";
}

TEST(rules_holes, dig_ignores_falling_and_guards)
{
    Happenings said;
    // The cell under the player, (11, 11), is empty, so he really is in the air. The dig depends
    // on (10, 10) beside him and the brick at (10, 11).
    GameState s = make_state(TILE_STONE, 10, 10, {"..", "1.", ".."});
    s.player_col = 11;
    s.player_row = 10;
    s.player_falling = 1;
    // One guard stands in the side cell and the other in the target cell itself; neither may
    // prevent the dig.
    s.guards[0].col = 10;
    s.guards[0].row = 10;
    s.guards[1].col = 10;
    s.guards[1].row = 11;
    dig_hole(s, DIG_LEFT, said);
    EXPECT_EQ(tile(s, 10, 11), TILE_HOLE);
}

TEST(rules_holes, hole_refills_99_frames_after_dig)
{
    Happenings said;
    GameState s = make_state(TILE_STONE, 10, 10, {"..", "11"});
    s.player_col = 11;
    s.player_row = 10;
    dig_hole(s, DIG_LEFT, said);
    // The dig sets the timer to 1 and this call makes it 2. The 98 calls in the loop bring it to
    // 100, still a hole, and the next one, in frame F+99, turns the cell to brick and clears the
    // timer.
    age_holes(s);
    EXPECT_EQ(s.dig_timer[cell_index(10, 11)], 2) << "aged in the frame of the dig";
    for (int frame = 1; frame <= 98; ++frame) {
        age_holes(s);
        ASSERT_EQ(tile(s, 10, 11), TILE_HOLE) << "frame F+" << frame;
    }
    EXPECT_EQ(s.dig_timer[cell_index(10, 11)], HOLE_REFILL_AGE);
    age_holes(s);
    EXPECT_EQ(tile(s, 10, 11), TILE_BRICK);
    EXPECT_EQ(s.dig_timer[cell_index(10, 11)], 0);
}

TEST(rules_holes, refilled_hole_can_be_dug_again_with_a_fresh_timer)
{
    Happenings said;
    GameState s = make_state(TILE_STONE, 10, 10, {"..", "11"});
    s.player_col = 11;
    s.player_row = 10;
    dig_hole(s, DIG_LEFT, said);
    age_holes(s);
    // Aimed at a cell that is already a hole, so it must cost nothing and must not restart the
    // timer, which stays at 2.
    dig_hole(s, DIG_LEFT, said);
    EXPECT_EQ(s.score, -DIG_COST) << "an open hole is not dug again";
    EXPECT_EQ(s.dig_timer[cell_index(10, 11)], 2);
    // Starting from 2, 98 calls reach the refill age and the 99th closes the hole.
    for (int frame = 1; frame <= 99; ++frame)
        age_holes(s);
    ASSERT_EQ(tile(s, 10, 11), TILE_BRICK);
    dig_hole(s, DIG_LEFT, said);
    EXPECT_EQ(tile(s, 10, 11), TILE_HOLE);
    EXPECT_EQ(s.dig_timer[cell_index(10, 11)], 1);
    EXPECT_EQ(s.score, -2 * DIG_COST);
    EXPECT_EQ(told(said), (Told{"hole_dug 10 11", "hole_dug 10 11"})) << "the refused dig said nothing";
}

// Dig, step aside, drop into the hole over stone and stay: the frame loop's
// buried test then finds brick in the player's cell at frame F + 99.
TEST(rules_holes, player_left_in_hole_is_in_brick_at_frame_99)
{
    Happenings said;
    TestHooks hooks;
    GameState s = make_state(TILE_STONE, 10, 10, {"...", "111", "666"});
    s.player_col = 10;
    s.player_row = 10;
    dig_hole(s, DIG_RIGHT, said);
    age_holes(s);
    hooks.hold({BTN_RIGHT});
    // Moves him to (11, 10), above the new hole, and the fall that follows drops him into it at
    // (11, 11). The stone below the hole keeps him there.
    move_player(s, hooks.held);
    apply_fall(s);
    ASSERT_EQ(s.player_col, 11);
    ASSERT_EQ(s.player_row, 11);
    hooks.hold({});
    for (int frame = 1; frame <= 98; ++frame) {
        age_holes(s);
        ASSERT_EQ(tile(s, s.player_col, s.player_row), TILE_HOLE) << "frame F+" << frame;
        move_player(s, hooks.held);
        apply_fall(s);
    }
    // The 99th ageing after the dig frame closes the hole around him. His position is unchanged,
    // so looking up his own cell now finds brick.
    age_holes(s);
    EXPECT_EQ(tile(s, s.player_col, s.player_row), TILE_BRICK);
}

TEST(rules_holes, ageing_counts_the_gold_left)
{
    GameState s = make_state(TILE_EMPTY, 0, 0, {"5....", "..5..", "....5"});
    // With the gold at (0, 0), this puts gold in opposite corners of the map, so a count that
    // stops short of either end would miss one.
    s.tile_map[cell_index(29, 29)] = TILE_GOLD;
    EXPECT_EQ(age_holes(s), 4);
    s.tile_map[cell_index(29, 29)] = TILE_EMPTY;
    EXPECT_EQ(age_holes(s), 3);
}

TEST(rules_holes, refill_all_turns_every_open_hole_to_brick_whatever_its_age)
{
    Happenings said;
    GameState s = make_state(TILE_STONE, 0, 0, {".....", "11111"});
    s.player_row = 0;
    s.player_col = 1;
    dig_hole(s, DIG_LEFT, said);
    // Gives the holes different ages: after the later ageing, the one at (0, 1) has timer 52 and
    // the one at (4, 1) has timer 2.
    for (int i = 0; i < 50; ++i)
        age_holes(s);
    s.player_col = 3;
    dig_hole(s, DIG_RIGHT, said);
    age_holes(s);
    // The refill clears the timers, so this copy is needed to tell which cells were holes.
    GameState before = s;
    refill_all_holes(s);
    for (int i = 0; i < MAP_CELLS; ++i) {
        EXPECT_EQ(s.dig_timer[i], 0);
        if (before.dig_timer[i] != 0)
            EXPECT_EQ(s.tile_map[i], TILE_BRICK) << i;
        else
            EXPECT_EQ(s.tile_map[i], before.tile_map[i]) << i;
    }
    EXPECT_EQ(tile(s, 0, 1), TILE_BRICK);
    EXPECT_EQ(tile(s, 4, 1), TILE_BRICK);
}

TEST(rules_holes, timer_runs_exactly_while_the_cell_is_a_hole)
{
    // Brick floors every other row, open rows between, digs from anywhere.
    GameState s = make_state(TILE_EMPTY, 0, 0, {});
    // Bricks fill rows 1, 3, 5 and so on. A player on an even row can dig the floor below him,
    // while one on an odd row aims at an empty row and is refused, so both outcomes occur.
    for (int row = 1; row < MAP_ROWS; row += 2)
        for (int col = 0; col < MAP_COLS; ++col)
            s.tile_map[cell_index(col, row)] = TILE_BRICK;
    // The fixed seed gives the same sequence on each run, so a failing frame can be reproduced.
    std::mt19937 gen(7);
    for (int frame = 0; frame < 600; ++frame) {
        // Made anew each frame, because the check below expects timer 1 for each hole listed,
        // which holds only for holes dug since the last ageing.
        Happenings said;
        s.player_col = static_cast<int>(gen() % MAP_COLS);
        s.player_row = static_cast<int>(gen() % MAP_ROWS);
        if (gen() % 2)
            dig_hole(s, DIG_LEFT, said);
        if (gen() % 2)
            dig_hole(s, DIG_RIGHT, said);
        ASSERT_TRUE(hole_invariant_holds(s)) << "after the digs of frame " << frame;
        for (int i = 0; i < said.count; ++i)
            ASSERT_EQ(s.dig_timer[cell_index(said.list[i].col, said.list[i].row)], 1)
                << "each hole said was opened in this frame " << frame;
        age_holes(s);
        ASSERT_TRUE(hole_invariant_holds(s)) << "after the ageing of frame " << frame;
        // Closes holes of many different ages halfway through; the remaining frames then dig on
        // the refilled map.
        if (frame == 300)
            refill_all_holes(s);
        ASSERT_TRUE(hole_invariant_holds(s)) << "frame " << frame;
    }
}

} // namespace
