// The game's side of what the rules say: each record played or drawn in
// order, then the list emptied; and the sprites drawn over the field.
#include "fixture_maps.h"
#include "game/level_screen.h"
#include "game/show_happenings.h"
#include "core/random.h"
#include "rules/guards.h"
#include "test_surfaces.h"

#include <gtest/gtest.h>

using fixture::make_state;
using fixture::TestHooks;

namespace {

TEST(game_show_happenings, sounds_play_in_order_only_with_volume_and_the_list_empties)
{
    struct {
        int volume;
        // The two digs must stay two events, not be merged into one.
        std::vector<std::string> want_traced;
    } cases[] = {
        {20, {"sfx gold", "sfx dig", "sfx dig"}},
        {1, {"sfx gold", "sfx dig", "sfx dig"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        TestHooks hooks;
        NumberedTiles drawn;
        GameState s = make_state(TILE_STONE, 0, 0, {});
        s.music_volume = c.volume;
        Happenings said;
        report(said, HAPPENED_GOLD_TAKEN, 4, 4);
        report(said, HAPPENED_HOLE_DUG, 3, 5);
        report(said, HAPPENED_HOLE_DUG, 5, 5);
        show_happenings(s, said);
        EXPECT_EQ(fixture::traced, c.want_traced) << "volume " << c.volume;
        EXPECT_EQ(said.count, 0);
        // These six cells take in the three reported ones, (4, 4), (3, 5) and (5, 5).
        for (int col : {3, 4, 5})
            for (int row : {4, 5})
                EXPECT_EQ(drawn.cell_drawn_at(col, row), NO_CELL) << "a sound draws nothing";
        // The second call gets the emptied list. Had the records stayed, volume 20 would now have
        // six events traced instead of three.
        show_happenings(s, said);
        EXPECT_EQ(fixture::traced, c.want_traced) << "shown once";
    }
}

TEST(game_show_happenings, nudged_guards_are_drawn_in_order_with_their_sprites)
{
    TestHooks hooks;
    NumberedTiles drawn;
    GameState s = make_state(TILE_STONE, 0, 0, {});
    // Sound is on, so the empty trace at the end shows that a nudge has no sound; at volume 0 it
    // would prove nothing.
    s.music_volume = 20;
    Happenings said;
    report(said, HAPPENED_GUARD_NUDGED, 2, 3, SPR_GUARD_LEFT);
    report(said, HAPPENED_GUARD_NUDGED, 29, 29, SPR_GUARD_FRONT);
    report(said, HAPPENED_GUARD_NUDGED, 2, 3, SPR_GUARD_RIGHT);
    show_happenings(s, said);
    EXPECT_EQ(drawn.cell_drawn_at(2, 3), SPR_GUARD_RIGHT) << "the later record on top";
    EXPECT_EQ(drawn.cell_drawn_at(29, 29), SPR_GUARD_FRONT);
    EXPECT_EQ(drawn.cell_drawn_at(3, 3), NO_CELL);
    EXPECT_TRUE(fixture::traced.empty()) << "a draw sounds nothing";
}

TEST(game_show_happenings, player_is_drawn_with_his_sprite_at_his_final_cell)
{
    NumberedTiles drawn;
    GameState s = make_state(TILE_STONE, 0, 0, {});
    s.player_col = 29;
    s.player_row = 29;
    s.player_sprite = SPR_PLAYER_LEFT;
    draw_player(s);
    EXPECT_EQ(drawn.cell_drawn_at(29, 29), SPR_PLAYER_LEFT);
    EXPECT_EQ(drawn.cell_drawn_at(28, 29), NO_CELL);
    EXPECT_EQ(drawn.cell_drawn_at(29, 28), NO_CELL);
}

// The frame's order: the separation's records are shown as the guards step,
// then every guard is drawn where it ended.
TEST(game_show_happenings, nudged_guard_is_drawn_at_each_cell_it_held_in_the_frame)
{
    NumberedTiles drawn;
    GameState s = make_state(TILE_STONE, 5, 5, {"......", "111111"});
    for (int g = 0; g < GUARD_COUNT; ++g) {
        s.guards[g] = Guard{};
        // Guards 0 and 1 are moved next, which leaves guard 2 alone at column 29, away from the
        // pair.
        s.guards[g].col = 27 + g;
        s.guards[g].dir_x = +1;
    }
    for (int g = 0; g < 2; ++g) {
        s.guards[g].col = 7;
        s.guards[g].row = 5;
    }
    // Different sprites tell which of the two guards ends up on top when they share a cell.
    s.guards[0].sprite = SPR_GUARD_RIGHT;
    s.guards[1].sprite = SPR_GUARD_LEFT;
    s.guards[1].dir_x = -1;
    s.player_col = 7;
    s.player_row = 20;
    // Looks for a seed whose first draw leaves 4 when divided by 5, as 14 would. The seed is not
    // kept, so the separation depends on the generator state left at the break.
    for (unsigned seed = 1; seed < 1000; ++seed)
        if (fixture::draws_after_seed(seed, 1)[0] % 5 == 4)
            break;
    Happenings said;
    separate_guards(s, said);
    // The records must be shown before the step below, while guard 1 is still at column 8;
    // draw_guards later draws it at column 7.
    show_happenings(s, said);
    // An ASSERT, because the drawing checks below mean nothing unless guard 1 was the one nudged,
    // from 7 to 8.
    ASSERT_EQ(s.guards[1].col, 8);
    EXPECT_EQ(drawn.cell_drawn_at(8, 5), SPR_GUARD_LEFT) << "drawn right after the nudge";
    EXPECT_EQ(drawn.cell_drawn_at(7, 5), NO_CELL) << "guard a is not drawn by the pass";

    // The step brings guard 1 back onto guard 0's cell, so the frame shows it at both columns, 8
    // from the record and 7 from draw_guards.
    step_guard(s, 1);
    ASSERT_EQ(s.guards[1].col, 7);
    draw_guards(s);
    EXPECT_EQ(drawn.cell_drawn_at(8, 5), SPR_GUARD_LEFT) << "the earlier draw stays in the frame";
    EXPECT_EQ(drawn.cell_drawn_at(7, 5), SPR_GUARD_LEFT) << "guard 1 is drawn over guard 0";
    EXPECT_EQ(drawn.cell_drawn_at(s.guards[2].col, s.guards[2].row), s.guards[2].sprite);
}

} // namespace
