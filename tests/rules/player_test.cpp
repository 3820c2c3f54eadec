/*
 * Moves the player over small hand-drawn maps and checks where he ends up, which sprite he shows,
 * how many steps were counted and whether he is still falling. The table cases run one frame of
 * move_player and apply_fall from a given start. The separate tests cover effects that need
 * several frames, a single rule in isolation, or gold, and those that need the whole sequence go
 * through player_frame. Buttons are fed in through TestHooks, and events come back as text from
 * told.
 */
#include "fixture_maps.h"
#include "rules/player.h"

#include <gtest/gtest.h>

#include <cstring>

using fixture::make_state;
using fixture::TestHooks;
using fixture::tile;
using fixture::told;
using fixture::Told;

namespace {

// The player's part of a frame: pickup, input, fall, in the loop's order;
// returns what the rules said.
Told player_frame(GameState& s, const Buttons& held)
{
    // A new list for each call, so the returned text covers this frame alone.
    Happenings said;
    // Pickup looks at the cell where the previous frame left the player. Gold he enters during
    // this frame therefore stays on the map until the next call, and taking it can remove what
    // held him up just before apply_fall runs.
    pick_up_gold(s, said);
    move_player(s, held);
    apply_fall(s);
    return told(said);
}

// Written to player_sprite before the frame. If it is still there afterwards, no step changed the
// sprite; this works only while it differs from the SPR_PLAYER values.
constexpr int SPRITE_UNTOUCHED = -1;

// One frame of input and fall on a small fixture. Positions are relative to
// the fixture's top-left cell (col0, row0); the rest of the map is `fill`.
struct MoveCase {
    const char* name;
    // Also decides what lies just outside the drawn rows. In walks_along_rope_hand_over_hand the
    // fill is empty, so nothing but the rope can hold him; with stone, the last drawn row has a
    // floor beneath it.
    uint8_t fill;
    int col0, row0;
    std::vector<std::string> rows;
    int col, row;
    std::vector<int> buttons;
    // The value of player_falling when the frame starts; with 1, held directions are ignored.
    int falling;
    // Column and row are relative like the start, and want_moves is the increase in move_count,
    // which counts steps made by input but not rows fallen. In
    // down_ladder_rope_and_fall_moves_three, DOWN takes him from ladder to rope and from rope to
    // the empty cell, 2 moves, and the fall adds a third row: want_row is 3, want_moves 2.
    int want_col, want_row, want_sprite, want_moves, want_falling;
};

// clang-format off
const MoveCase MOVE_CASES[] = {
    {"walks_left_along_floor", TILE_STONE, 10, 10, {"...", "111"}, 1, 0, {BTN_LEFT}, 0,
     0, 0, SPR_PLAYER_LEFT, 1, 0},
    {"walks_right_along_floor", TILE_STONE, 10, 10, {"...", "111"}, 1, 0, {BTN_RIGHT}, 0,
     2, 0, SPR_PLAYER_RIGHT, 1, 0},
    {"walks_along_rope_hand_over_hand", TILE_EMPTY, 10, 10, {"444"}, 1, 0, {BTN_LEFT}, 0,
     0, 0, SPR_PLAYER_LEFT, 1, 0},
    {"walks_into_open_hole", TILE_STONE, 10, 10, {"2.", "11"}, 1, 0, {BTN_LEFT}, 0,
     0, 0, SPR_PLAYER_LEFT, 1, 0},
    {"left_blocked_by_brick", TILE_STONE, 10, 10, {"1..", "111"}, 1, 0, {BTN_LEFT}, 0,
     1, 0, SPRITE_UNTOUCHED, 0, 0},
    {"right_blocked_by_stone", TILE_STONE, 10, 10, {"..6", "111"}, 1, 0, {BTN_RIGHT}, 0,
     1, 0, SPRITE_UNTOUCHED, 0, 0},
    {"left_at_column_0_does_nothing", TILE_EMPTY, 0, 10, {"..", "11"}, 0, 0, {BTN_LEFT}, 0,
     0, 0, SPRITE_UNTOUCHED, 0, 0},
    {"right_at_column_29_does_nothing", TILE_EMPTY, 28, 10, {"..", "11"}, 1, 0, {BTN_RIGHT}, 0,
     1, 0, SPRITE_UNTOUCHED, 0, 0},
    {"step_off_ledge_falls_in_same_frame", TILE_STONE, 10, 10, {"..", "1.", "1.", "11"}, 0, 0,
     {BTN_RIGHT}, 0, 1, 1, SPR_PLAYER_RIGHT, 1, 1},
    {"step_off_low_ledge_lands_in_same_frame", TILE_STONE, 10, 10, {"..", "1.", "11"}, 0, 0,
     {BTN_RIGHT}, 0, 1, 1, SPR_PLAYER_RIGHT, 1, 0},
    {"step_off_rope_end_falls", TILE_STONE, 10, 10, {"4.", "..", "11"}, 0, 0, {BTN_RIGHT}, 0,
     1, 1, SPR_PLAYER_RIGHT, 1, 0},
    {"empty_cell_above_ladder_top_holds", TILE_STONE, 10, 10, {".", "3", "1"}, 0, 0, {}, 0,
     0, 0, SPRITE_UNTOUCHED, 0, 0},
    {"empty_cell_above_gold_does_not_hold", TILE_STONE, 10, 10, {".", "5", "1"}, 0, 0, {}, 0,
     0, 1, SPRITE_UNTOUCHED, 0, 0},
    {"walking_into_gold_over_gap_waits_a_frame", TILE_STONE, 10, 10, {".5", "1.", "11"}, 0, 0,
     {BTN_RIGHT}, 0, 1, 0, SPR_PLAYER_RIGHT, 1, 0},
    {"up_climbs_ladder_into_empty_cell", TILE_STONE, 10, 10, {".", "3", "3", "1"}, 0, 1,
     {BTN_UP}, 0, 0, 0, SPR_PLAYER_FRONT, 1, 0},
    {"up_climbs_from_ladder_into_rope", TILE_STONE, 10, 10, {"4", "3", "1"}, 0, 1, {BTN_UP}, 0,
     0, 0, SPR_PLAYER_FRONT, 1, 0},
    {"up_off_a_ladder_does_nothing", TILE_STONE, 10, 10, {".", ".", "1"}, 0, 1, {BTN_UP}, 0,
     0, 1, SPRITE_UNTOUCHED, 0, 0},
    {"up_under_brick_does_nothing", TILE_STONE, 10, 10, {"1", "3", "1"}, 0, 1, {BTN_UP}, 0,
     0, 1, SPRITE_UNTOUCHED, 0, 0},
    {"up_at_row_0_does_nothing", TILE_STONE, 10, 0, {"3", "3"}, 0, 0, {BTN_UP}, 0,
     0, 0, SPRITE_UNTOUCHED, 0, 0},
    {"down_onto_ladder_from_its_top", TILE_STONE, 10, 10, {".", "3", "1"}, 0, 0, {BTN_DOWN}, 0,
     0, 1, SPR_PLAYER_FRONT, 1, 0},
    {"down_ladder_into_empty_top_of_next_ladder_moves_two", TILE_STONE, 10, 10,
     {"3", ".", "3", "1"}, 0, 0, {BTN_DOWN}, 0, 0, 2, SPR_PLAYER_FRONT, 2, 0},
    {"down_ladder_onto_rope_and_off_moves_two", TILE_STONE, 10, 10, {"3", "4", ".", "1"}, 0, 0,
     {BTN_DOWN}, 0, 0, 2, SPR_PLAYER_FRONT, 2, 0},
    {"down_ladder_rope_and_fall_moves_three", TILE_STONE, 10, 10, {"3", "4", ".", ".", "1"}, 0, 0,
     {BTN_DOWN}, 0, 0, 3, SPR_PLAYER_FRONT, 2, 0},
    {"down_ladder_to_bottom_row", TILE_STONE, 10, 28, {"3", "."}, 0, 0, {BTN_DOWN}, 0,
     0, 1, SPR_PLAYER_FRONT, 1, 0},
    {"down_at_row_29_does_nothing", TILE_STONE, 10, 28, {"3", "3"}, 0, 1, {BTN_DOWN}, 0,
     0, 1, SPRITE_UNTOUCHED, 0, 0},
    {"down_off_rope_over_brick_does_nothing", TILE_STONE, 10, 10, {"4", "1"}, 0, 0, {BTN_DOWN}, 0,
     0, 0, SPRITE_UNTOUCHED, 0, 0},
    {"down_off_rope_then_falls_on", TILE_STONE, 10, 10, {"4", ".", ".", "."}, 0, 0, {BTN_DOWN}, 0,
     0, 2, SPR_PLAYER_FRONT, 1, 1},
    {"down_out_of_hole", TILE_STONE, 10, 10, {"2", "3", "1"}, 0, 0, {BTN_DOWN}, 0,
     0, 1, SPR_PLAYER_FRONT, 1, 0},
    {"down_on_ladder_over_brick_does_nothing", TILE_STONE, 10, 10, {"3", "1"}, 0, 0, {BTN_DOWN}, 0,
     0, 0, SPRITE_UNTOUCHED, 0, 0},
    {"falling_player_lands_in_rope_and_hangs", TILE_EMPTY, 10, 10, {".", "4"}, 0, 0, {}, 1,
     0, 1, SPRITE_UNTOUCHED, 0, 0},
    {"hole_over_brick_holds", TILE_STONE, 10, 10, {"2", "1"}, 0, 0, {}, 0,
     0, 0, SPRITE_UNTOUCHED, 0, 0},
    {"hole_over_empty_drops_through", TILE_STONE, 10, 10, {"2", ".", "1"}, 0, 0, {}, 0,
     0, 1, SPRITE_UNTOUCHED, 0, 0},
    {"left_and_right_together_step_out_and_back", TILE_STONE, 10, 10, {"...", "111"}, 1, 0,
     {BTN_LEFT, BTN_RIGHT}, 0, 1, 0, SPR_PLAYER_RIGHT, 2, 0},
    {"down_and_up_together_on_ladder_return", TILE_STONE, 10, 10, {"3", "3", "3", "1"}, 0, 1,
     {BTN_DOWN, BTN_UP}, 0, 0, 1, SPR_PLAYER_FRONT, 2, 0},
    {"falling_player_ignores_directions", TILE_STONE, 10, 10, {"...", "...", "111"}, 1, 0,
     {BTN_LEFT, BTN_RIGHT, BTN_DOWN, BTN_UP}, 1, 1, 1, SPRITE_UNTOUCHED, 0, 0},
    {"fall_ends_on_bottom_row", TILE_EMPTY, 10, 28, {".", "."}, 0, 0, {}, 1,
     0, 1, SPRITE_UNTOUCHED, 0, 0},
};
// clang-format on

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class rules_player_moves : public testing::TestWithParam<MoveCase> {};

TEST_P(rules_player_moves, one_frame_of_input_and_fall)
{
    const MoveCase& c = GetParam();
    TestHooks hooks;
    GameState s = make_state(c.fill, c.col0, c.row0, c.rows);
    s.player_col = c.col0 + c.col;
    s.player_row = c.row0 + c.row;
    s.player_falling = c.falling;
    s.player_sprite = SPRITE_UNTOUCHED;
    // Starting from a value other than 0 shows that steps are added to the counter and that a
    // blocked move leaves it alone.
    s.move_count = 7;
    hooks.hold(c.buttons);

    // Input comes before the fall, so stepping off a ledge and dropping one row fit in the same
    // frame. Pickup is left out here, so gold in a fixture stays where it is.
    move_player(s, hooks.held);
    apply_fall(s);

    EXPECT_EQ(s.player_col, c.col0 + c.want_col);
    EXPECT_EQ(s.player_row, c.row0 + c.want_row);
    // The last step decides the sprite. With LEFT and RIGHT held together he ends where he began
    // but faces right, which shows that LEFT is handled first.
    EXPECT_EQ(s.player_sprite, c.want_sprite);
    EXPECT_EQ(s.move_count, 7 + c.want_moves);
    // Describes the state after the fall step. In step_off_ledge_falls_in_same_frame he drops to
    // row 1 with row 2 still empty, so it stays 1; in the low ledge case brick lies under row 1,
    // so he has landed and it is 0.
    EXPECT_EQ(s.player_falling, c.want_falling);
}

INSTANTIATE_TEST_SUITE_P(rules, rules_player_moves, testing::ValuesIn(MOVE_CASES),
                         [](const testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST(rules_player, move_count_wraps_after_255)
{
    TestHooks hooks;
    GameState s = make_state(TILE_STONE, 10, 10, {"...", "111"});
    s.player_col = 11;
    s.player_row = 10;
    s.move_count = 255;
    // Both buttons give two steps in a single call, so the counter goes from 255 to 0 and then to
    // 1.
    hooks.hold({BTN_LEFT, BTN_RIGHT});
    move_player(s, hooks.held);
    EXPECT_EQ(s.move_count, 1);
}

TEST(rules_player, fall_goes_one_row_per_frame_until_brick)
{
    TestHooks hooks;
    // Column 11 is open from row 10 to row 14, with brick at row 15. The first frame both steps
    // right and falls to row 11.
    GameState s = make_state(TILE_STONE, 10, 10, {"..", "1.", "1.", "1.", "1.", "11"});
    s.player_col = 10;
    s.player_row = 10;
    hooks.hold({BTN_RIGHT});
    player_frame(s, hooks.held);
    EXPECT_EQ(s.player_row, 11);
    EXPECT_EQ(s.player_falling, 1);
    // RIGHT is still held but ignored while falling.
    int rows[] = {12, 13, 14, 14};
    int falling[] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        player_frame(s, hooks.held);
        EXPECT_EQ(s.player_col, 11);
        EXPECT_EQ(s.player_row, rows[i]) << "frame " << i + 2;
        EXPECT_EQ(s.player_falling, falling[i]) << "frame " << i + 2;
    }
}

TEST(rules_player, no_fall_step_while_attempt_is_over_but_flag_settles)
{
    struct {
        const char* below;
        // Once the attempt is over the flag can be cleared but not raised: a falling player keeps
        // 1 over an empty cell and gets 0 over brick or a ladder, while one who was not falling
        // keeps 0 even over an empty cell.
        int falling, want_falling;
    } cases[] = {
        {".", 1, 1}, // a retry begins still falling
        {"1", 1, 0},
        {"3", 1, 0},
        {".", 0, 0},
    };
    for (const auto& c : cases) {
        GameState s = make_state(TILE_STONE, 10, 10, {".", c.below});
        s.player_col = 10;
        s.player_row = 10;
        s.player_falling = c.falling;
        // With this set, apply_fall must leave the row alone and only bring player_falling up to
        // date.
        s.attempt_over = 1;
        apply_fall(s);
        EXPECT_EQ(s.player_row, 10) << c.below;
        EXPECT_EQ(s.player_falling, c.want_falling) << c.below;
    }
}

TEST(rules_player, falls_through_gold_collecting_it_on_the_way)
{
    TestHooks hooks;
    GameState s = make_state(TILE_STONE, 10, 10, {".", "5", ".", ".", "1"});
    s.player_col = 10;
    s.player_row = 10;
    // Pickup runs while he is still at (10, 10), then he falls into the gold cell. That is why
    // nothing is reported yet and the gold is still on the map.
    EXPECT_EQ(player_frame(s, hooks.held), Told{});
    EXPECT_EQ(s.player_row, 11);
    EXPECT_EQ(s.player_falling, 1);
    EXPECT_EQ(tile(s, 10, 11), TILE_GOLD);
    EXPECT_EQ(s.score, 0);

    // Now pickup finds him at (10, 11), empties the cell and scores, and the fall goes on to row
    // 12 in the same frame. Gold does not stop a player who is already falling.
    EXPECT_EQ(player_frame(s, hooks.held), Told{"gold_taken 10 11"});
    EXPECT_EQ(tile(s, 10, 11), TILE_EMPTY);
    EXPECT_EQ(s.score, GOLD_POINTS);
    EXPECT_EQ(s.player_row, 12);
    EXPECT_EQ(player_frame(s, hooks.held), Told{});
    EXPECT_EQ(s.player_row, 13);
    EXPECT_EQ(s.player_falling, 0);
}

TEST(rules_player, walked_into_gold_over_gap_falls_after_next_pickup)
{
    TestHooks hooks;
    GameState s = make_state(TILE_STONE, 10, 10, {".5", "1.", "1.", "11"});
    s.player_col = 10;
    s.player_row = 10;
    hooks.hold({BTN_RIGHT});
    // Unlike an empty cell, a gold cell holds a player who walks into it, even with nothing below,
    // so he stays on row 10 and is not falling.
    player_frame(s, hooks.held);
    EXPECT_EQ(s.player_col, 11);
    EXPECT_EQ(s.player_row, 10);
    EXPECT_EQ(s.player_falling, 0);

    hooks.hold({});
    // Pickup empties the cell he stands in, so the fall step of this same frame finds no support
    // and drops him to row 11. Row 12 is open too, hence the flag is 1.
    player_frame(s, hooks.held);
    EXPECT_EQ(tile(s, 11, 10), TILE_EMPTY);
    EXPECT_EQ(s.player_row, 11);
    EXPECT_EQ(s.player_falling, 1);
}

TEST(rules_player, gold_is_taken_only_from_his_own_cell_and_once)
{
    // Fixtures start at (10, 9); the player stands at (10, 10), first
    // column of the second row.
    struct {
        const char* name;
        std::vector<std::string> rows;
        // Music volume, varied to show that score and event do not depend on it.
        int volume;
        int want_score;
        Told want_said;
    } cases[] = {
        {"gold_in_own_cell", {".", "5", "1"}, 20, 40 + GOLD_POINTS, {"gold_taken 10 10"}},
        {"gold_at_volume_0_alike", {".", "5", "1"}, 0, 40 + GOLD_POINTS, {"gold_taken 10 10"}},
        {"gold_beside", {"..", ".5", "11"}, 20, 40, {}},
        {"gold_below", {".", ".", "5"}, 20, 40, {}},
        {"gold_above", {"5", ".", "1"}, 20, 40, {}},
        {"empty_cell", {".", ".", "1"}, 20, 40, {}},
    };
    for (const auto& c : cases) {
        GameState s = make_state(TILE_STONE, 10, 9, c.rows);
        s.player_col = 10;
        s.player_row = 10;
        s.music_volume = c.volume;
        // A start other than 0 shows that GOLD_POINTS is added to the score.
        s.score = 40;
        GameState before = s;
        Happenings said;
        pick_up_gold(s, said);
        EXPECT_EQ(s.score, c.want_score) << c.name;
        EXPECT_EQ(told(said), c.want_said) << c.name;
        // Where gold is expected to be taken, the copy is changed in the same way, so the
        // comparison allows exactly that one cell to differ from the start.
        if (!c.want_said.empty())
            before.tile_map[cell_index(10, 10)] = TILE_EMPTY;
        EXPECT_EQ(std::memcmp(s.tile_map, before.tile_map, MAP_CELLS), 0) << c.name;
        Happenings again;
        // The first call left the cell empty, so the second must neither score nor report. Its own
        // list keeps the first event out of the check.
        pick_up_gold(s, again);
        EXPECT_EQ(s.score, c.want_score) << c.name << ": gold is taken once";
        EXPECT_EQ(told(again), Told{}) << c.name;
    }
}

TEST(rules_player, gold_passed_over_with_left_and_right_together_stays)
{
    TestHooks hooks;
    GameState s = make_state(TILE_STONE, 10, 10, {"5..", "111"});
    s.player_col = 11;
    s.player_row = 10;
    hooks.hold({BTN_LEFT, BTN_RIGHT});
    // LEFT takes him onto the gold at (10, 10) and RIGHT back to (11, 10) within one move_player
    // call. Pickup sees only where a frame begins, so the gold is never collected.
    player_frame(s, hooks.held);
    // Repeated because pickup acts on the previous frame's end position: only this call would show
    // gold wrongly taken after the first pass.
    player_frame(s, hooks.held);
    EXPECT_EQ(tile(s, 10, 10), TILE_GOLD);
    EXPECT_EQ(s.score, 0);
}

} // namespace
