/*
 * Checks how guards walk, climb, fall, turn toward the player and are pushed apart when they share
 * a cell. Tests lay a small map into a GameState, place the guards and the player, run one rule
 * and compare the result. Random choices come from one shared sequence, so a test restarts it at a
 * known seed, looks ahead at the coming draws and afterwards takes one more: its value tells how
 * many the rule used. The two case tables run through parameterized tests, and longer walks follow
 * at the end.
 */
#include "fixture_maps.h"
#include "core/random.h"
#include "rules/guards.h"
#include "rules/holes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

using fixture::draws_after_seed;
using fixture::make_state;
using fixture::place_rows;
using fixture::told;
using fixture::Told;

namespace {

// A seed whose first `count` draws satisfy `fits`; the sequence is left restarted at that seed.
unsigned seed_where(int count, const std::function<bool(const std::vector<int>&)>& fits)
{
    // Tries seeds in order and stops at the first match, so the same seed is found on every run.
    // draws_after_seed restarts the sequence for each try, and the last try is the matching one.
    for (unsigned seed = 1; seed < 100000; ++seed)
        if (fits(draws_after_seed(seed, count)))
            return seed;
    // Marks the test as failed but lets it go on, so the caller still gets a usable seed.
    ADD_FAILURE() << "no seed found";
    return 1;
}

// Guards parked out of the way: on row 0 of columns the fixtures never use.
void park_guards(GameState& s)
{
    for (int g = 0; g < GUARD_COUNT; ++g) {
        s.guards[g] = Guard{};
        s.guards[g].col = 27 + g;
        s.guards[g].row = 0;
        // A heading other than 0 keeps a parked guard from drawing one when it steps, which would
        // shift the draws a test is counting. The separate columns keep parked guards from being
        // nudged apart.
        s.guards[g].dir_x = +1;
    }
}

// One call of update_guards; returns what it said.
Told update(GameState& s)
{
    // A new list for each call, so the result holds what this one frame said and nothing from
    // earlier frames.
    Happenings said;
    update_guards(s, said);
    return told(said);
}

// Spells a nudge record the way told() does, so that expected and actual lists can be compared as
// text: guard_nudged, column, row, the word sprite and the sprite's number.
std::string nudged(int col, int row, int sprite)
{
    return "guard_nudged " + std::to_string(col) + " " + std::to_string(row) + " sprite " +
           std::to_string(sprite);
}

// One guard step as a table row: the map, guard 0 and the player before it, and guard 0 after it.
// A new row needs nothing but its values, since the test body is shared.
struct StepCase {
    const char* name;
    // The tile that fills the map around the given rows. Stone walls the fixture in, while empty
    // lets a guard or the player stand in open space beyond it.
    uint8_t fill;
    int col0, row0;
    // One character per cell: a dot is empty, 1 brick, 2 hole, 3 ladder, 4 rope, 5 gold and 6
    // stone.
    std::vector<std::string> rows;
    int col, row, dir_x, climbing, falling; // guard 0 before the step
    // Relative like the guard's cell and free to lie outside the rows. Row 5 with row0 10 is map
    // row 15, below the fixture, which makes a guard want to go down; -5 is above it.
    int player_col, player_row;
    // Relative as well: a want_row of -10 with row0 10 is map row 0, where a guard caught in brick
    // is sent.
    int want_col, want_row, want_dir_x, want_climbing, want_falling, want_sprite;
};

// Positions are relative to the fixture's top-left cell (col0, row0).
// clang-format off
const StepCase STEP_CASES[] = {
    {"walks_one_column_along_floor", TILE_STONE, 10, 10, {"...", "111"}, 0, 0, +1, 0, 0, 0, 5,
     1, 0, +1, 0, 0, SPR_GUARD_RIGHT},
    {"turns_at_brick_without_moving", TILE_STONE, 10, 10, {".1", "11"}, 0, 0, +1, 0, 0, 0, 5,
     0, 0, -1, 0, 0, SPR_GUARD_LEFT},
    {"turns_at_stone_without_moving", TILE_EMPTY, 10, 10, {"6.6", "111"}, 1, 0, -1, 0, 0, 0, 5,
     1, 0, +1, 0, 0, SPR_GUARD_RIGHT},
    {"turns_at_column_29", TILE_EMPTY, 29, 10, {".", "1"}, 0, 0, +1, 0, 0, -5, 5,
     0, 0, -1, 0, 0, SPR_GUARD_LEFT},
    {"turns_at_column_0", TILE_EMPTY, 0, 10, {".", "1"}, 0, 0, -1, 0, 0, 5, 5,
     0, 0, +1, 0, 0, SPR_GUARD_RIGHT},
    {"walks_over_gap_without_falling_yet", TILE_STONE, 10, 10, {"..", "1.", "11"}, 0, 0, +1, 0, 0,
     0, 5, 1, 0, +1, 0, 0, SPR_GUARD_RIGHT},
    {"on_player_row_heads_for_player", TILE_STONE, 10, 10, {"....", "1111"}, 0, 0, -1, 0, 0, 3, 0,
     1, 0, +1, 0, 0, SPR_GUARD_RIGHT},
    {"in_player_column_heads_left", TILE_STONE, 10, 10, {"...", "111"}, 1, 0, +1, 0, 0, 1, 0,
     0, 0, -1, 0, 0, SPR_GUARD_LEFT},
    {"starts_fall_over_gap_without_walking", TILE_STONE, 10, 10, {"..", "1.", "1.", "11"}, 1, 0,
     +1, 0, 0, 0, 5, 1, 1, +1, 0, 1, SPR_GUARD_FRONT},
    {"fall_from_gold_into_hole_lands_and_turns", TILE_STONE, 10, 10, {"5", "2", "1"}, 0, 0, -1, 0,
     0, 3, 5, 0, 1, +1, 0, 0, SPR_GUARD_RIGHT},
    {"landing_on_brick_turns_toward_player", TILE_STONE, 10, 10, {"..", "1.", "11"}, 1, 1, +1, 0,
     1, 0, 5, 1, 1, -1, 0, 0, SPR_GUARD_LEFT},
    {"fall_lands_above_ladder", TILE_STONE, 10, 10, {".", ".", "3"}, 0, 0, -1, 0, 1, 4, 5,
     0, 1, +1, 0, 0, SPR_GUARD_RIGHT},
    {"fall_ends_in_rope", TILE_EMPTY, 10, 10, {".", "4", "."}, 0, 0, +1, 0, 1, 0, -5,
     0, 1, -1, 0, 0, SPR_GUARD_LEFT},
    {"fall_ends_on_row_29", TILE_EMPTY, 10, 28, {".", "."}, 0, 0, -1, 0, 1, 5, 1,
     0, 1, +1, 0, 0, SPR_GUARD_RIGHT},
    {"drops_off_rope_toward_player_below", TILE_STONE, 10, 10, {"4", ".", "1"}, 0, 0, +1, 0, 0,
     0, 5, 0, 1, -1, 0, 0, SPR_GUARD_LEFT},
    {"stays_on_rope_with_player_above", TILE_STONE, 10, 10, {"4", ".", "1"}, 0, 0, +1, 0, 0,
     0, -5, 0, 0, -1, 0, 0, SPR_GUARD_LEFT},
    {"walks_onto_rope_and_drops_in_same_step", TILE_STONE, 10, 10, {".4", "1.", "11"}, 0, 0, +1, 0,
     0, 0, 5, 1, 1, +1, 0, 0, SPR_GUARD_RIGHT},
    {"rope_drop_into_brick_goes_to_row_0", TILE_EMPTY, 10, 10, {"646", ".1."}, 1, 0, +1, 0, 0,
     1, 5, 1, -10, -1, 0, 0, SPR_GUARD_LEFT},
    {"inside_refilled_brick_goes_to_row_0", TILE_EMPTY, 10, 10, {"111"}, 1, 0, +1, 0, 0, 5, 5,
     1, -10, -1, 0, 0, SPR_GUARD_LEFT},
    {"in_brick_on_row_0_moves_to_row_1", TILE_STONE, 10, 0, {"1", ".", "1"}, 0, 0, +1, 0, 0, 0, 5,
     0, 1, -1, 0, 0, SPR_GUARD_LEFT},
    {"takes_hold_of_ladder_toward_player_above", TILE_STONE, 10, 10, {"3", "3", "1"}, 0, 1, +1, 0,
     0, 0, -5, 0, 1, -1, 1, 0, SPR_GUARD_FRONT},
    {"climbs_up_one_row", TILE_STONE, 10, 10, {".", "3", "3", "1"}, 0, 2, +1, 1, 0, 0, -5,
     0, 1, +1, 1, 0, SPR_GUARD_FRONT},
    {"climbs_out_above_ladder_top_and_turns", TILE_STONE, 10, 10, {".", "3", "3", "1"}, 0, 1, -1, 1,
     0, 3, -1, 0, 0, +1, 0, 0, SPR_GUARD_RIGHT},
    {"climbs_into_gold_above_ladder_top", TILE_STONE, 10, 10, {"5", "3", "1"}, 0, 1, +1, 1, 0,
     -3, -3, 0, 0, -1, 0, 0, SPR_GUARD_LEFT},
    {"climb_up_stops_on_player_row", TILE_STONE, 10, 10, {"3", "3", "3", "1"}, 0, 2, +1, 1, 0,
     -3, 1, 0, 1, +1, 0, 0, SPR_GUARD_RIGHT},
    {"hangs_at_ladder_top_under_stone", TILE_STONE, 10, 10, {".6.", ".3.", "111"}, 1, 1, +1, 1, 0,
     5, -5, 1, 1, +1, 1, 0, SPR_GUARD_FRONT},
    {"hangs_at_ladder_top_under_rope", TILE_STONE, 10, 10, {".4.", ".3.", "111"}, 1, 1, +1, 1, 0,
     5, -5, 1, 1, +1, 1, 0, SPR_GUARD_FRONT},
    {"walks_onto_ladder_under_brick_without_hold", TILE_STONE, 10, 10, {".1.", ".3.", "111"}, 0, 1,
     +1, 0, 0, 5, -5, 1, 1, +1, 0, 0, SPR_GUARD_RIGHT},
    {"walks_onto_ladder_under_hole_and_holds", TILE_STONE, 10, 10, {".2.", ".3.", "111"}, 0, 1, +1,
     0, 0, 5, -5, 1, 1, +1, 1, 0, SPR_GUARD_FRONT},
    {"walks_onto_ladder_and_goes_down_in_same_step", TILE_STONE, 10, 10, {".3", "13", "13", "11"}, 0,
     0, +1, 0, 0, 1, 5, 1, 1, +1, 1, 0, SPR_GUARD_FRONT},
    {"takes_hold_on_ladder_top_toward_player_below", TILE_STONE, 10, 10, {"6.6", "636", "111"}, 1, 0,
     +1, 0, 0, 1, 5, 1, 0, -1, 1, 0, SPR_GUARD_FRONT},
    {"climbs_down_one_row", TILE_STONE, 10, 10, {"636", "636", "636", "111"}, 1, 0, +1, 1, 0,
     1, 5, 1, 1, +1, 1, 0, SPR_GUARD_FRONT},
    {"leaves_ladder_bottom_toward_player", TILE_STONE, 10, 10, {"636", "636", "6.6", "111"}, 1, 1,
     +1, 1, 0, -3, 5, 1, 2, -1, 0, 0, SPR_GUARD_LEFT},
    {"climb_down_stops_on_player_row", TILE_STONE, 10, 10, {"636", "636", "636", "636"}, 1, 1, -1,
     1, 0, 5, 2, 1, 2, -1, 0, 0, SPR_GUARD_LEFT},
    {"climbing_guard_at_column_0_heads_right", TILE_STONE, 0, 10, {"3", "3", "1"}, 0, 1, -1, 1, 0,
     0, -5, 0, 0, +1, 1, 0, SPR_GUARD_FRONT},
};
// clang-format on

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds nothing to the base class. It gives the table its own suite name in the test report.
class rules_guard_steps : public testing::TestWithParam<StepCase> {};

TEST_P(rules_guard_steps, one_step_from_a_fixture)
{
    const StepCase& c = GetParam();
    GameState s = make_state(c.fill, c.col0, c.row0, c.rows);
    park_guards(s);
    // A reference into s, so after the step it shows the new values. The untouched state is kept
    // in the copy taken below.
    Guard& g = s.guards[0];
    g.col = c.col0 + c.col;
    g.row = c.row0 + c.row;
    g.dir_x = c.dir_x;
    g.climbing = static_cast<uint8_t>(c.climbing);
    g.falling = static_cast<uint8_t>(c.falling);
    s.player_col = c.col0 + c.player_col;
    s.player_row = c.row0 + c.player_row;
    GameState before = s;
    unsigned seed = 12345;
    // Looks at the first draw and leaves the sequence restarted. If game_rand still gives this
    // value after the step, the step drew nothing.
    int first_draw = draws_after_seed(seed, 1)[0];

    step_guard(s, 0);

    EXPECT_EQ(g.col, c.col0 + c.want_col);
    EXPECT_EQ(g.row, c.row0 + c.want_row);
    EXPECT_EQ(g.dir_x, c.want_dir_x);
    EXPECT_EQ(g.climbing, c.want_climbing);
    EXPECT_EQ(g.falling, c.want_falling);
    EXPECT_EQ(g.sprite, c.want_sprite);
    EXPECT_EQ(game_rand(), first_draw) << "a guard with a heading draws nothing";
    EXPECT_EQ(std::memcmp(s.tile_map, before.tile_map, MAP_CELLS), 0) << "guards never write the map";
    // The step is for guard 0 alone, so the parked ones must keep their columns.
    EXPECT_EQ(s.guards[1].col, before.guards[1].col);
    EXPECT_EQ(s.guards[2].col, before.guards[2].col);
}

// The case name becomes part of the test name, so names must be unique within the table and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(rules, rules_guard_steps, testing::ValuesIn(STEP_CASES),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// A guard with dir_x 0 takes its heading from one draw: an even value sends it right, from column
// 11 to 12, an odd one left to column 10. The player is in the same column on another row.
TEST(rules_guards, first_step_without_heading_draws_it)
{
    for (int want : {0, 1}) {
        GameState s = make_state(TILE_STONE, 10, 10, {"...", "111"});
        park_guards(s);
        s.guards[0].col = 11;
        s.guards[0].row = 10;
        s.guards[0].dir_x = 0;
        s.player_col = 11;
        s.player_row = 20;
        unsigned seed = seed_where(2, [&](const std::vector<int>& d) { return d[0] % 2 == want; });
        // Looking up the second draw restarts the sequence at the same seed, so the step below
        // still begins with the first.
        int second = draws_after_seed(seed, 2)[1];
        step_guard(s, 0);
        EXPECT_EQ(s.guards[0].dir_x, want == 0 ? +1 : -1);
        EXPECT_EQ(s.guards[0].col, want == 0 ? 12 : 10);
        EXPECT_EQ(game_rand(), second) << "exactly one draw";
    }
}

// On the player's row the heading follows from where he stands, so even a guard without one draws
// nothing. The player at column 12 pulls the guard from 11 to 12.
TEST(rules_guards, no_heading_draw_on_player_row)
{
    GameState s = make_state(TILE_STONE, 10, 10, {"...", "111"});
    park_guards(s);
    s.guards[0].col = 11;
    s.guards[0].row = 10;
    s.guards[0].dir_x = 0;
    s.player_col = 12;
    s.player_row = 10;
    int first = draws_after_seed(5, 1)[0];
    step_guard(s, 0);
    EXPECT_EQ(s.guards[0].col, 12);
    EXPECT_EQ(game_rand(), first);
}

TEST(rules_guards, guards_step_in_every_sixth_frame)
{
    GameState s = make_state(TILE_STONE, 0, 10,
                             {"..............................", "111111111111111111111111111111"});
    // The heading of +1 set here is what makes guard 0 walk right in the steps below.
    park_guards(s);
    s.guards[0].col = 3;
    s.guards[0].row = 10;
    s.player_row = 20;
    s.guard_tick = 0;
    // Five calls just count up guard_tick. The sixth brings it back to 0 and moves the guards, so
    // twelve frames take guard 0 from column 3 to 5.
    for (int frame = 1; frame <= 5; ++frame) {
        EXPECT_EQ(update(s), Told{});
        EXPECT_EQ(s.guards[0].col, 3) << "frame " << frame;
        EXPECT_EQ(s.guard_tick, frame);
    }
    EXPECT_EQ(update(s), Told{}) << "guards apart say nothing";
    EXPECT_EQ(s.guards[0].col, 4);
    EXPECT_EQ(s.guard_tick, 0);
    for (int frame = 1; frame <= 6; ++frame)
        update(s);
    EXPECT_EQ(s.guards[0].col, 5);
}

// Guard 1 is one row below the player and guard 2 one column beside him. Being next to him is not
// contact, and neither is sharing just a row or a column.
TEST(rules_guards, contact_is_the_same_cell_only)
{
    GameState s = make_state(TILE_EMPTY, 0, 0, {});
    s.player_col = 5;
    s.player_row = 7;
    s.guards[0].col = 5;
    s.guards[0].row = 7;
    s.guards[1].col = 5;
    s.guards[1].row = 8;
    s.guards[2].col = 6;
    s.guards[2].row = 7;
    EXPECT_TRUE(guard_on_player(s, 0));
    EXPECT_FALSE(guard_on_player(s, 1));
    EXPECT_FALSE(guard_on_player(s, 2));
}

// A guard walks into a dug hole, turns inside it at every step, and when it
// refills is sent to row 0 of its column, from where it falls back down.
TEST(rules_guards, trapped_guard_returns_to_row_0_after_refill)
{
    // A floor of brick on row 10 over stone on row 11, so a dug hole is one cell deep and has
    // brick on both sides.
    GameState s = make_state(TILE_EMPTY, 0, 10,
                             {"111111111111111111111111111111", "666666666666666666666666666666"});
    park_guards(s);
    Guard& g = s.guards[0];
    g.col = 5;
    g.row = 9;
    g.dir_x = +1;
    s.player_col = 6;
    s.player_row = 9;
    Happenings said;
    // The player at column 6 digs to his left, which opens the cell below the guard at column 5.
    dig_hole(s, DIG_LEFT, said);
    ASSERT_EQ(fixture::tile(s, 5, 10), TILE_HOLE) << "a guard beside the player does not stop a dig";

    // A single step both drops the guard into the hole and lands it, which is why falling is 0
    // again afterwards.
    step_guard(s, 0);
    EXPECT_EQ(g.row, 10) << "falls into the hole";
    EXPECT_EQ(g.falling, 0);
    for (int i = 0; i < 4; ++i) {
        int dir = g.dir_x;
        step_guard(s, 0);
        EXPECT_EQ(g.col, 5);
        EXPECT_EQ(g.row, 10);
        EXPECT_EQ(g.dir_x, -dir) << "turns against the brick at every step";
    }
    // Only the holes age here, with no guard step in between, so the guard is still in the cell
    // when it turns back into brick.
    while (fixture::tile(s, 5, 10) == TILE_HOLE)
        age_holes(s);
    EXPECT_EQ(g.row, 10) << "the refill does not move it";

    // The step finds the guard inside brick and sends it to row 0 of the same column.
    step_guard(s, 0);
    EXPECT_EQ(g.col, 5);
    EXPECT_EQ(g.row, 0);
    EXPECT_EQ(g.falling, 0);
    // Falling takes one row per step, so nine steps bring the guard from row 0 to row 9, just
    // above the refilled brick.
    for (int row = 1; row <= 9; ++row) {
        step_guard(s, 0);
        EXPECT_EQ(g.col, 5);
        EXPECT_EQ(g.row, row);
    }
    EXPECT_EQ(g.falling, 0) << "landed on the refilled brick";
    EXPECT_EQ(g.dir_x, +1) << "turned toward the player";
}

// Where a guard must stand, and which sprite it must show, after one step of a walk.
struct Walk {
    int col, row, sprite;
};

// The ladder is in column 7 on rows 6 and 7. The guard reaches it from the left, takes hold in the
// same step, climbs to the player's row 5 and there goes on to the right.
TEST(rules_guards, climbs_toward_player_above_then_walks_to_him)
{
    GameState s = make_state(TILE_STONE, 5, 5, {"......", "113111", "..3...", "111111"});
    park_guards(s);
    Guard& g = s.guards[0];
    g.col = 5;
    g.row = 7;
    g.dir_x = +1;
    s.player_col = 10;
    s.player_row = 5;
    const Walk path[] = {{6, 7, SPR_GUARD_RIGHT},
                         {7, 7, SPR_GUARD_FRONT},
                         {7, 6, SPR_GUARD_FRONT},
                         {7, 5, SPR_GUARD_RIGHT},
                         {8, 5, SPR_GUARD_RIGHT}};
    for (const Walk& w : path) {
        step_guard(s, 0);
        EXPECT_EQ(g.col, w.col);
        EXPECT_EQ(g.row, w.row);
        EXPECT_EQ(g.sprite, w.sprite);
    }
}

// The same map walked the other way. In column 7 the guard takes hold from above the ladder top,
// which shows as the front sprite, and lets go on row 7 because that is the player's row.
TEST(rules_guards, climbs_down_toward_player_below_then_walks_to_him)
{
    GameState s = make_state(TILE_STONE, 5, 5, {"......", "113111", "..3...", "111111"});
    park_guards(s);
    Guard& g = s.guards[0];
    g.col = 5;
    g.row = 5;
    g.dir_x = +1;
    s.player_col = 10;
    s.player_row = 7;
    const Walk path[] = {{6, 5, SPR_GUARD_RIGHT},
                         {7, 5, SPR_GUARD_FRONT},
                         {7, 6, SPR_GUARD_FRONT},
                         {7, 7, SPR_GUARD_RIGHT},
                         {8, 7, SPR_GUARD_RIGHT}};
    for (const Walk& w : path) {
        step_guard(s, 0);
        EXPECT_EQ(g.col, w.col);
        EXPECT_EQ(g.row, w.row);
        EXPECT_EQ(g.sprite, w.sprite);
    }
}

TEST(rules_guards, guard_hanging_under_stone_moves_once_player_comes_level)
{
    // Stone lies right above the ladder cell, so a guard that wants to go up has no way on and
    // keeps hanging there.
    GameState s = make_state(TILE_STONE, 10, 10, {".6..", ".3..", "1111"});
    park_guards(s);
    Guard& g = s.guards[0];
    g.col = 11;
    g.row = 11;
    g.dir_x = +1;
    g.climbing = 1;
    s.player_col = 13;
    s.player_row = 5;
    for (int i = 0; i < 3; ++i) {
        step_guard(s, 0);
        EXPECT_EQ(g.col, 11);
        EXPECT_EQ(g.row, 11);
    }
    // With the player level, two steps are needed: after the first the guard is off the ladder,
    // and after the second it stands in column 12.
    s.player_row = 11;
    step_guard(s, 0);
    EXPECT_EQ(g.climbing, 0);
    step_guard(s, 0);
    EXPECT_EQ(g.col, 12);
}

// ---- re-aim ----

GameState reaim_fixture()
{
    // Three guards cover three positions: the player's column, his row and his own cell. All start
    // heading left with the left sprite, so a change of heading or sprite can be told from the
    // start.
    GameState s = make_state(TILE_EMPTY, 0, 0, {});
    s.player_col = 10;
    s.player_row = 10;
    Guard* g = s.guards;
    g[0] = Guard{};
    g[0].col = 10; // player's column, another row
    g[0].row = 3;
    g[0].dir_x = -1;
    g[0].sprite = SPR_GUARD_LEFT;
    g[1] = Guard{};
    g[1].col = 4; // player's row, to the left
    g[1].row = 10;
    g[1].dir_x = -1;
    g[1].sprite = SPR_GUARD_LEFT;
    g[2] = Guard{};
    g[2].col = 10; // on the player's cell
    g[2].row = 10;
    g[2].dir_x = -1;
    g[2].sprite = SPR_GUARD_LEFT;
    return s;
}

// Compares the members that the frame record also shows, so a failed check means a change a trace
// would reveal.
bool same_guards(const GameState& a, const GameState& b)
{
    for (int i = 0; i < GUARD_COUNT; ++i) {
        const Guard& x = a.guards[i];
        const Guard& y = b.guards[i];
        if (x.col != y.col || x.row != y.row || x.dir_x != y.dir_x || x.dir_y != y.dir_y ||
            x.sprite != y.sprite || x.falling != y.falling || x.climbing != y.climbing)
            return false;
    }
    return true;
}

// Both values stand one short of their limit: a turn is offered at frame count 50 or from 21 moves
// on. With neither met, not even a draw may happen.
TEST(rules_guards, reaim_not_offered_draws_nothing)
{
    GameState s = reaim_fixture();
    s.frame_count = 49;
    s.move_count = 20;
    GameState before = s;
    int first = draws_after_seed(3, 1)[0];
    reaim_guards(s);
    EXPECT_EQ(game_rand(), first);
    EXPECT_TRUE(same_guards(s, before));
    EXPECT_EQ(s.move_count, 20);
}

TEST(rules_guards, reaim_draw_of_50_or_less_changes_nothing)
{
    GameState s = reaim_fixture();
    s.frame_count = 50;
    s.move_count = 5;
    GameState before = s;
    // A remainder of 50 is the highest that still misses. The next test uses 51, the lowest that
    // hits, so the two fix the limit between them.
    unsigned seed = seed_where(2, [](const std::vector<int>& d) { return d[0] % 100 == 50; });
    int second = draws_after_seed(seed, 2)[1];
    reaim_guards(s);
    EXPECT_EQ(game_rand(), second) << "one draw";
    EXPECT_TRUE(same_guards(s, before));
    // A miss leaves the move count alone. Only a hit sets it back to 0.
    EXPECT_EQ(s.move_count, 5);
}

TEST(rules_guards, reaim_draw_above_50_turns_guards_toward_player)
{
    GameState s = reaim_fixture();
    s.frame_count = 50;
    s.move_count = 5;
    // Remainder 51 hits, and one draw decides for all guards together.
    unsigned seed = seed_where(1, [](const std::vector<int>& d) { return d[0] % 100 == 51; });
    restart_game_rand(seed);
    reaim_guards(s);
    EXPECT_EQ(s.guards[0].dir_x, -1) << "same column keeps its heading";
    EXPECT_EQ(s.guards[0].sprite, SPR_GUARD_FRONT) << "another row shows the front";
    EXPECT_EQ(s.guards[1].dir_x, +1);
    EXPECT_EQ(s.guards[1].sprite, SPR_GUARD_RIGHT);
    EXPECT_EQ(s.guards[2].dir_x, -1) << "the player's cell changes nothing";
    EXPECT_EQ(s.guards[2].sprite, SPR_GUARD_LEFT);
    EXPECT_EQ(s.move_count, 0);

    // A guard right of the player on another row: heading left, front sprite.
    s = reaim_fixture();
    // Heading right while the player is to the left, so the turn can be seen. On another row the
    // sprite is the front one and not the left one.
    s.guards[1].col = 20;
    s.guards[1].row = 2;
    s.guards[1].dir_x = +1;
    s.frame_count = 50;
    // The first call used up the draw, so the sequence goes back to the same seed to hit again.
    restart_game_rand(seed);
    reaim_guards(s);
    EXPECT_EQ(s.guards[1].dir_x, -1);
    EXPECT_EQ(s.guards[1].sprite, SPR_GUARD_FRONT);
}

// Frame count 10 offers nothing by itself, so the 21 moves alone cause the draws. Two misses keep
// the count at 21 and with it the offer. The third draw hits and clears the count, so the fourth
// call draws nothing.
TEST(rules_guards, reaim_after_21_moves_draws_every_frame_until_it_hits)
{
    GameState s = reaim_fixture();
    s.frame_count = 10;
    s.move_count = 21;
    unsigned seed = seed_where(4, [](const std::vector<int>& d) {
        return d[0] % 100 <= 50 && d[1] % 100 <= 50 && d[2] % 100 > 50;
    });
    // The fourth value is the one that must still be unused at the end.
    std::vector<int> seq = draws_after_seed(seed, 4);
    for (int frame = 0; frame < 2; ++frame) {
        reaim_guards(s);
        EXPECT_EQ(s.move_count, 21) << "miss in frame " << frame;
        EXPECT_EQ(s.guards[1].dir_x, -1);
    }
    reaim_guards(s);
    EXPECT_EQ(s.move_count, 0);
    EXPECT_EQ(s.guards[1].dir_x, +1);
    reaim_guards(s);
    EXPECT_EQ(game_rand(), seq[3]) << "three draws, none after the hit";
}

// ---- separation ----

struct NudgeCase {
    // One nudge as a table row. Guards 0 and 1 share the centre cell of a 3 by 3 fixture, and
    // guard 1 is the one to be moved.
    const char* name;
    // May be -1 so that the centre falls on column 0 or row 0: with col0 -1 the shared cell is in
    // column 0 and a nudge to the left would leave the map.
    int col0, row0; // the fixture's top-left; the shared cell is its centre
    std::vector<std::string> rows;
    // The draw's remainder by 5, which picks the direction: 0 left, 1 up and left, 2 up, 3 up and
    // right, 4 right. No direction leads down.
    int k;
    // The shift guard 1 must make. Both are 0 when the way is blocked, as for a slanting nudge
    // with brick or stone right above, even if the target cell itself is free.
    int want_dcol, want_drow;
};

// clang-format off
const NudgeCase NUDGE_CASES[] = {
    {"left", 9, 9, {"...", "...", "..."}, 0, -1, 0},
    {"up_left", 9, 9, {"...", "...", "..."}, 1, -1, -1},
    {"up", 9, 9, {"...", "...", "..."}, 2, 0, -1},
    {"up_right", 9, 9, {"...", "...", "..."}, 3, +1, -1},
    {"right", 9, 9, {"...", "...", "..."}, 4, +1, 0},
    {"left_into_brick", 9, 9, {"...", "1..", "..."}, 0, 0, 0},
    {"up_left_into_stone", 9, 9, {"6..", "...", "..."}, 1, 0, 0},
    {"up_left_past_brick_above", 9, 9, {".1.", "...", "..."}, 1, 0, 0},
    {"up_into_brick", 9, 9, {".1.", "...", "..."}, 2, 0, 0},
    {"up_right_past_stone_above", 9, 9, {".6.", "...", "..."}, 3, 0, 0},
    {"up_right_into_brick", 9, 9, {"..1", "...", "..."}, 3, 0, 0},
    {"right_into_stone", 9, 9, {"...", "..6", "..."}, 4, 0, 0},
    {"left_at_column_0", -1, 9, {"...", "...", "..."}, 0, 0, 0},
    {"up_left_at_column_0", -1, 9, {"...", "...", "..."}, 1, 0, 0},
    {"up_at_row_0", 9, -1, {"...", "...", "..."}, 2, 0, 0},
    {"up_right_at_row_0", 9, -1, {"...", "...", "..."}, 3, 0, 0},
    {"right_at_column_29", 28, 9, {"...", "...", "..."}, 4, 0, 0},
    {"up_right_at_column_29", 28, 9, {"...", "...", "..."}, 3, 0, 0},
    {"onto_hole_rope_ladder_gold", 9, 9, {"234", "5..", "..."}, 1, -1, -1},
};
// clang-format on

void PrintTo(const NudgeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Gives the nudge table its own suite, apart from the step table.
class rules_guard_nudges : public testing::TestWithParam<NudgeCase> {};

TEST_P(rules_guard_nudges, higher_guard_is_nudged_by_the_draw)
{
    const NudgeCase& c = GetParam();
    GameState s = make_state(TILE_EMPTY, c.col0, c.row0, c.rows);
    park_guards(s);
    int col = c.col0 + 1;
    int row = c.row0 + 1;
    for (int g = 0; g < 2; ++g) {
        s.guards[g].col = col;
        s.guards[g].row = row;
        s.guards[g].sprite = SPR_GUARD_LEFT;
    }
    // Guard 2 stands far from the shared cell, so one pair is found and one record and one draw
    // are expected.
    s.guards[2].col = 15;
    s.guards[2].row = 20;
    Guard before = s.guards[1];
    // Two draws are asked for, the first to pick the direction and the second to show that a
    // blocked nudge is not tried again.
    unsigned seed = seed_where(2, [&](const std::vector<int>& d) { return d[0] % 5 == c.k; });
    int second = draws_after_seed(seed, 2)[1];
    Happenings said;

    separate_guards(s, said);

    EXPECT_EQ(s.guards[0].col, col);
    EXPECT_EQ(s.guards[0].row, row);
    EXPECT_EQ(s.guards[1].col, col + c.want_dcol);
    EXPECT_EQ(s.guards[1].row, row + c.want_drow);
    EXPECT_EQ(s.guards[1].dir_x, before.dir_x);
    EXPECT_EQ(s.guards[1].sprite, before.sprite);
    EXPECT_EQ(game_rand(), second) << "one draw, no second try";
    EXPECT_EQ(told(said), Told{nudged(col + c.want_dcol, row + c.want_drow, SPR_GUARD_LEFT)})
        << "said where it stands, blocked or not";
}

INSTANTIATE_TEST_SUITE_P(rules, rules_guard_nudges, testing::ValuesIn(NUDGE_CASES),
                         [](const testing::TestParamInfo<NudgeCase>& info) { return info.param.name; });

// The shift for each remainder, column and row apart. A draw of 7 leaves 2, which is column 0 and
// row -1, straight up.
const int NUDGE_DCOL[5] = {-1, -1, 0, +1, +1};
const int NUDGE_DROW[5] = {0, -1, -1, -1, 0};

// With all three guards on one cell the pairs go (0, 1), (0, 2), (1, 2), and each sees where the
// earlier nudges put the guards. The higher guard of a pair moves, so guard 0 stays.
TEST(rules_guards, separation_pairs_see_earlier_nudges)
{
    for (bool same_first_two : {true, false}) {
        GameState s = make_state(TILE_EMPTY, 0, 0, {});
        for (Guard& g : s.guards) {
            g.col = 10;
            g.row = 10;
        }
        // Equal remainders send guards 1 and 2 to the same cell and so cause a third nudge.
        // Different ones part them and leave two.
        unsigned seed = seed_where(
            4, [&](const std::vector<int>& d) { return (d[0] % 5 == d[1] % 5) == same_first_two; });
        std::vector<int> d = draws_after_seed(seed, 4);
        Happenings said;
        separate_guards(s, said);
        int k1 = d[0] % 5, k2 = d[1] % 5;
        // Guard 1 is moved once, by the first pair, so its final cell is also the cell in its
        // record.
        Told want = {nudged(s.guards[1].col, s.guards[1].row, SPR_GUARD_FRONT)};
        // Guard 2 is moved twice here, so its first record must be worked out from the second
        // draw: the final cell belongs to its last record.
        if (same_first_two)
            want.push_back(nudged(10 + NUDGE_DCOL[k2], 10 + NUDGE_DROW[k2], SPR_GUARD_FRONT));
        want.push_back(nudged(s.guards[2].col, s.guards[2].row, SPR_GUARD_FRONT));
        EXPECT_EQ(told(said), want) << "one record a pair found together, in pair order";
        EXPECT_EQ(s.guards[0].col, 10);
        EXPECT_EQ(s.guards[1].col, 10 + NUDGE_DCOL[k1]);
        EXPECT_EQ(s.guards[1].row, 10 + NUDGE_DROW[k1]);
        if (same_first_two) {
            // Guards 1 and 2 were nudged onto one cell: pair (1, 2) draws again.
            int k3 = d[2] % 5;
            EXPECT_EQ(s.guards[2].col, 10 + NUDGE_DCOL[k2] + NUDGE_DCOL[k3]);
            EXPECT_EQ(s.guards[2].row, 10 + NUDGE_DROW[k2] + NUDGE_DROW[k3]);
            EXPECT_EQ(game_rand(), d[3]);
        } else {
            EXPECT_EQ(s.guards[2].col, 10 + NUDGE_DCOL[k2]);
            EXPECT_EQ(s.guards[2].row, 10 + NUDGE_DROW[k2]);
            // The third draw is unused, because guards 1 and 2 are no longer together when their
            // pair is looked at.
            EXPECT_EQ(game_rand(), d[2]);
        }
    }
}

// Two guards boxed in on one cell with no heading: guard 0 draws its heading,
// the pass after its step draws a nudge, then guard 1 draws its heading.
TEST(rules_guards, draws_come_in_step_then_separation_order)
{
    // One open cell with stone all round, so no step or nudge can move a guard and both stay
    // together for each pass.
    GameState s = make_state(TILE_STONE, 10, 10, {"666", "6.6", "666"});
    park_guards(s);
    for (int g = 0; g < 2; ++g) {
        s.guards[g].col = 11;
        s.guards[g].row = 11;
        s.guards[g].dir_x = 0;
    }
    s.player_col = 11;
    s.player_row = 25;
    // One short of the limit, so the single update below is the frame in which guards step.
    s.guard_tick = 5;
    // Draw 1 is the nudge and draw 2 is guard 1's heading. Requiring one odd and one even means
    // that swapping their order would give guard 1 the other heading.
    unsigned seed = seed_where(6, [](const std::vector<int>& d) { return d[1] % 2 != d[2] % 2; });
    // In order: guard 0's heading, a nudge, guard 1's heading, a nudge, the nudge after guard 2's
    // step, and one value that must be left over.
    std::vector<int> d = draws_after_seed(seed, 6);
    Told said = update(s);
    // Both are walled in, so each turns away from its drawn heading.
    EXPECT_EQ(s.guards[0].dir_x, d[0] % 2 == 0 ? -1 : +1);
    EXPECT_EQ(s.guards[1].dir_x, d[2] % 2 == 0 ? -1 : +1);
    EXPECT_EQ(s.guards[1].col, 11);
    // Guard 2 has a heading; the pass after its step still finds 0 and 1 together.
    EXPECT_EQ(game_rand(), d[5]) << "heading, nudge, heading, nudge, nudge";
    // Each record keeps guard 1's sprite of its moment: front before its step.
    int turned = d[2] % 2 == 0 ? SPR_GUARD_LEFT : SPR_GUARD_RIGHT;
    // Three records, one per pass, all on cell (11, 11) because the nudge is blocked each time.
    // Their order shows that a pass follows each guard's step.
    EXPECT_EQ(said,
              (Told{nudged(11, 11, SPR_GUARD_FRONT), nudged(11, 11, turned), nudged(11, 11, turned)}));
}

TEST(rules_guards, nudge_is_said_with_the_cell_and_sprite_of_its_moment)
{
    GameState s = make_state(TILE_STONE, 5, 5, {"......", "111111"});
    park_guards(s);
    for (int g = 0; g < 2; ++g) {
        s.guards[g].col = 7;
        s.guards[g].row = 5;
    }
    s.guards[0].sprite = SPR_GUARD_RIGHT;
    s.guards[1].sprite = SPR_GUARD_LEFT;
    s.guards[1].dir_x = -1;
    s.player_col = 7;
    s.player_row = 20;
    // Called for its effect, not its result: it leaves the sequence at a seed whose first draw
    // nudges to the right, from column 7 to 8.
    seed_where(1, [](const std::vector<int>& d) { return d[0] % 5 == 4; });
    Happenings said;
    separate_guards(s, said);
    ASSERT_EQ(s.guards[1].col, 8);
    EXPECT_EQ(told(said), Told{nudged(8, 5, SPR_GUARD_LEFT)}) << "the nudged guard only";

    // The guard heads left and walks back to column 7. The record must keep column 8, so it has to
    // hold copies and not refer to the guard.
    step_guard(s, 1);
    ASSERT_EQ(s.guards[1].col, 7);
    EXPECT_EQ(told(said), Told{nudged(8, 5, SPR_GUARD_LEFT)}) << "a later step changes no record";
}

TEST(rules_guards, guards_never_write_the_map_and_stay_inside_it)
{
    GameState s = make_state(TILE_EMPTY, 0, 0, {});
    // These rows mix floors, ladders, ropes, gold, stone and a hole, so the long run meets many
    // kinds of tile.
    place_rows(s, 0, 5, {"..3.......4444444......3.....5."});
    place_rows(s, 0, 6, {"113111111111.......1111311112."});
    place_rows(s, 0, 7, {"..3..................5...3...."});
    place_rows(s, 0, 8, {"..3...........6.........3....."});
    place_rows(s, 0, 9, {"111111111121111111111111111111"});
    // Gives each hole cell a running timer and all others 0. Nothing here ages the holes, so the
    // timers must come out as they went in.
    for (int i = 0; i < MAP_CELLS; ++i)
        s.dig_timer[i] = s.tile_map[i] == TILE_HOLE ? 1 : 0;
    int starts[3][2] = {{0, 0}, {14, 0}, {29, 3}};
    for (int g = 0; g < GUARD_COUNT; ++g) {
        // Cleared guards have no heading, so their first steps draw one and more of the random
        // paths are used.
        s.guards[g] = Guard{};
        s.guards[g].col = starts[g][0];
        s.guards[g].row = starts[g][1];
    }
    GameState before = s;
    // A fixed seed makes the run the same each time, so a failure can be repeated.
    restart_game_rand(77);
    // With a step in every sixth frame, 3000 frames give about 500 steps per guard.
    for (int frame = 0; frame < 3000; ++frame) {
        // The player is set down in a new column every 200 frames, 0 to 14 over the run, and
        // changes between rows 4 and 8 every 450, so the guards are drawn both up and down.
        s.player_col = (frame / 200) % MAP_COLS;
        s.player_row = (frame / 450) % 2 == 0 ? 4 : 8;
        // Runs from 0 to 99 and round again, so a new aim is offered by the frame count at least
        // once in each hundred frames.
        s.frame_count = static_cast<uint8_t>(frame % 100);
        reaim_guards(s);
        Happenings said;
        update_guards(s, said);
        for (int i = 0; i < said.count; ++i) {
            const Happening& h = said.list[i];
            ASSERT_EQ(h.kind, HAPPENED_GUARD_NUDGED);
            // Records are checked apart from the guards, since they hold cells from the middle of
            // a frame that a later step may already have left.
            ASSERT_TRUE(h.col >= 0 && h.col < MAP_COLS && h.row >= 0 && h.row < MAP_ROWS)
                << "said a cell off the map";
        }
        // Checked after each frame and fatal, so the test stops at the first frame in which a
        // guard is off the map.
        for (const Guard& g : s.guards) {
            ASSERT_GE(g.col, 0);
            ASSERT_LE(g.col, MAP_COLS - 1);
            ASSERT_GE(g.row, 0);
            ASSERT_LE(g.row, MAP_ROWS - 1);
        }
    }
    EXPECT_EQ(std::memcmp(s.tile_map, before.tile_map, MAP_CELLS), 0);
    EXPECT_EQ(std::memcmp(s.dig_timer, before.dig_timer, MAP_CELLS), 0);
}

} // namespace
