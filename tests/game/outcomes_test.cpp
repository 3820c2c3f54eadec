// How a frame ends an attempt, through run_frame on a small fixture: the
// banners and delays the player sees, in order, and where the game stands
// after the frames, with the level loop's set-up between attempts.
#include "fixture_maps.h"
#include "game/frame_loop.h"
#include "game/level_screen.h"
#include "game/outcomes.h"
#include "test_surfaces.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using fixture::make_state;
using fixture::TestHooks;

namespace {

using Held = std::vector<int>;

struct OutcomeCase {
    const char* name;
    int level_index, lives;
    bool gold_left;       // false: the first frame finds the level cleared
    int guards_on_player; // guards standing in the player's cell
    // What the polls fetch, the first before the first frame; the last
    // state is fetched again by every poll after it.
    std::vector<Held> polls;
    int frames;
    std::vector<std::string> seen; // banners, set-ups (mode, level) and delays, in order
    int want_level_index, want_lives, want_setup_mode, want_back_to_title;
    bool lives_redrawn_in_last_frame;
};

// clang-format off
const OutcomeCase OUTCOME_CASES[] = {
    {"the_sixth_level_cleared_shows_the_ending_and_gives_no_life", LEVEL_COUNT - 1, 3, false, 0,
     {{}, {BTN_START}, {}}, 1,
     {"banner PIC_LEVEL_CLEAR", "delay 2500", "banner PIC_ENDING", "delay 2500"},
     LEVEL_COUNT, 3, SETUP_LOAD, 1, false},
    {"a_clear_at_eight_lives_gives_the_ninth", 0, LIVES_MAX - 1, false, 0, {{}}, 1,
     {"banner PIC_LEVEL_CLEAR", "delay 2500"}, 1, LIVES_MAX, SETUP_LOAD, 0, true},
    {"a_clear_at_nine_lives_keeps_nine", 0, LIVES_MAX, false, 0, {{}}, 1,
     {"banner PIC_LEVEL_CLEAR", "delay 2500"}, 1, LIVES_MAX, SETUP_LOAD, 0, true},
    {"two_guards_on_the_player_show_two_banners_and_take_one_life", 0, 3, true, 2, {{}}, 1,
     {"banner PIC_CAUGHT", "delay 2000", "banner PIC_CAUGHT", "delay 2000"}, 0, 2, SETUP_RETRY, 0, true},
    {"a_clear_and_a_catch_in_one_frame_skip_the_next_level", 0, 3, false, 1, {{}}, 2,
     {"banner PIC_LEVEL_CLEAR", "delay 2500", "banner PIC_CAUGHT", "delay 2000", "setup 2 1", "delay 2000",
      "banner PIC_LEVEL_CLEAR", "delay 2500"},
     2, 4, SETUP_LOAD, 0, true},
    {"a_catch_with_spare_lives_redraws_the_lives", 0, 2, true, 1, {{}}, 1,
     {"banner PIC_CAUGHT", "delay 2000"}, 0, 1, SETUP_RETRY, 0, true},
    {"the_last_spare_life_lost_leaves_the_lives_figure_as_it_was", 0, 1, true, 1, {{}}, 1,
     {"banner PIC_CAUGHT", "delay 2000"}, 0, 0, SETUP_RETRY, 0, false},
    {"a_catch_at_no_spare_lives_is_game_over_without_a_redraw", 0, 0, true, 1, {{}, {BTN_A}, {}}, 1,
     {"banner PIC_CAUGHT", "delay 2000", "banner PIC_GAME_OVER", "delay 2000"}, 0, -1, SETUP_NONE, 1, false},
    {"select_held_through_a_give_up_gives_up_the_retry_too", 0, 3, true, 0, {{BTN_SELECT}}, 2,
     {"banner PIC_GIVE_UP", "delay 2000", "setup 2 0", "delay 2000", "banner PIC_GIVE_UP", "delay 2000"},
     0, 1, SETUP_RETRY, 0, true},
    {"select_released_by_the_frames_poll_gives_up_once", 0, 3, true, 0, {{BTN_SELECT}, {}}, 2,
     {"banner PIC_GIVE_UP", "delay 2000", "setup 2 0", "delay 2000"}, 0, 2, SETUP_RETRY, 0, false},
};
// clang-format on

// What the player sees of the outcomes in the trace: banners, delays, and
// set-up screens by their mode and level.
std::vector<std::string> seen_outcomes()
{
    std::vector<std::string> seen;
    for (const std::string& event : fixture::traced) {
        std::istringstream words(event);
        std::string ev, mode, level;
        words >> ev;
        if (ev == "banner" || ev == "delay")
            seen.push_back(event);
        else if (ev == "setup" && words >> mode >> level)
            seen.push_back(ev + " " + mode + " " + level);
    }
    return seen;
}

void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The player on a floor in the middle of stone, gold (or none) out of his
// reach, and the guards' start cells on the floor beside him.
GameState outcome_fixture(const OutcomeCase& c)
{
    GameState s = make_state(TILE_STONE, 10, 10, {".......", "1111111"});
    if (c.gold_left)
        s.tile_map[cell_index(20, 20)] = TILE_GOLD;
    s.level_index = c.level_index;
    s.lives = c.lives;
    s.player_col = s.player_start_col = 10;
    s.player_row = s.player_start_row = 10;
    s.music_volume = 20;
    for (int g = 0; g < GUARD_COUNT; ++g) {
        Guard& guard = s.guards[g];
        guard.col = guard.start_col = 14 + g;
        guard.row = guard.start_row = 10;
        if (g < c.guards_on_player) {
            guard.col = s.player_col;
            guard.row = s.player_row;
        }
    }
    return s;
}

class game_outcomes : public testing::TestWithParam<OutcomeCase> {};

TEST_P(game_outcomes, frames_end_as_the_player_sees_them)
{
    const OutcomeCase& c = GetParam();
    NumberedTiles drawn;
    SurfacePtr backdrops = make_surface16(BACKDROP_SHEET_MIN_W, BACKDROP_SHEET_MIN_H);
    fill16(backdrops.get(), 0x5555);
    backdrop_sheet = backdrops.get();
    TestHooks hooks;
    hooks.script(c.polls);
    GameState s = outcome_fixture(c);

    for (int frame = 0; frame < c.frames; ++frame) {
        if (frame > 0) {
            ASSERT_TRUE(s.attempt_over) << "frame " << frame;
            begin_level_pass(s);
            show_level_setup(s);
            finish_setup(s);
        }
        fill16(screen, 0);
        hooks.held = run_frame(s, hooks.held);
    }

    EXPECT_EQ(seen_outcomes(), c.seen);
    EXPECT_EQ(s.level_index, c.want_level_index);
    EXPECT_EQ(s.lives, c.want_lives);
    EXPECT_EQ(s.setup_mode, c.want_setup_mode);
    EXPECT_EQ(s.back_to_title, c.want_back_to_title);
    EXPECT_EQ(pixel16(screen, LIVES_TEXT_X, LIVES_TEXT_Y) != 0, c.lives_redrawn_in_last_frame);
}

INSTANTIATE_TEST_SUITE_P(run_frame, game_outcomes, testing::ValuesIn(OUTCOME_CASES),
                         [](const testing::TestParamInfo<OutcomeCase>& info) {
                             return info.param.name;
                         });

} // namespace
