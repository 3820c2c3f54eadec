// A run stopped at a poll ends there: the loop that polled returns, and so
// does every loop above it, with nothing more traced, flipped, polled or
// drawn. Each case stops the run at the poll of one of the game's waits.
#include "fixture_maps.h"
#include "game/frame_loop.h"
#include "game/outcomes.h"
#include "game/title.h"
#include "platform/sheets.h"
#include "test_surfaces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using fixture::make_state;

namespace {

// A loop that goes on after the stop never ends, polling or only asking
// whether the run stopped: it is cut off here.
constexpr int POLLS_AFTER_STOP_MAX = 100;
constexpr int ASKS_AFTER_STOP_MAX = 100000;

struct StopRun {
    int polls_before_stop = 0; // the polls that find buttons; the next one stops
    bool stopped = false;
    std::vector<uint16_t> screen_at_stop;
    size_t traced_at_stop = 0;
    int polls_after_stop = 0;
    int flips_after_stop = 0;
    int asks_after_stop = 0;
};

StopRun stop_run;

std::vector<uint16_t> screen_pixels()
{
    std::vector<uint16_t> pixels;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            pixels.push_back(pixel16(screen, x, y));
    return pixels;
}

void stopping_poll(uint8_t buttons[BTN_COUNT])
{
    if (stop_run.stopped) {
        if (++stop_run.polls_after_stop > POLLS_AFTER_STOP_MAX) {
            std::fprintf(stderr, "still polling %d polls after the stop\n", POLLS_AFTER_STOP_MAX);
            std::abort();
        }
    } else if (stop_run.polls_before_stop-- == 0) {
        stop_run.stopped = true;
        stop_run.screen_at_stop = screen_pixels();
        stop_run.traced_at_stop = fixture::traced.size();
    }
    if (stop_run.stopped) {
        std::fill(buttons, buttons + BTN_COUNT, uint8_t(0));
        return;
    }
    fixture::poll_held(buttons);
}

void count_flip()
{
    if (stop_run.stopped)
        ++stop_run.flips_after_stop;
}

// Traced as velo-replay's frame hook does, so a case can tell where it stopped.
void count_frame_flip(const GameState&)
{
    count_flip();
    if (!stop_run.stopped)
        fixture::traced.push_back("frame");
}

bool run_stopped()
{
    if (stop_run.stopped && ++stop_run.asks_after_stop > ASKS_AFTER_STOP_MAX) {
        std::fprintf(stderr, "still running %d checks after the stop\n", ASKS_AFTER_STOP_MAX);
        std::abort();
    }
    return stop_run.stopped;
}

RunHooks make_stopping_hooks()
{
    RunHooks e{};
    e.poll = stopping_poll;
    e.title_step_flipped = count_flip;
    e.frame_flipped = count_frame_flip;
    e.trace = fixture::record_event;
    e.stopped = run_stopped;
    return e;
}

const RunHooks STOPPING_HOOKS = make_stopping_hooks();

// The player on a floor in the middle of stone; gold out of his reach, or
// none (the first frame clears the level); guards on him or beside him.
GameState floor_fixture(int level_index, int lives, bool gold_left, int guards_on_player)
{
    GameState s = make_state(TILE_STONE, 10, 10, {".......", "1111111"});
    if (gold_left)
        s.tile_map[cell_index(20, 20)] = TILE_GOLD;
    s.level_index = level_index;
    s.lives = lives;
    s.player_col = s.player_start_col = 10;
    s.player_row = s.player_start_row = 10;
    s.music_volume = 20;
    for (int g = 0; g < GUARD_COUNT; ++g) {
        Guard& guard = s.guards[g];
        guard.col = guard.start_col = g < guards_on_player ? 10 : 14 + g;
        guard.row = guard.start_row = 10;
    }
    return s;
}

void one_frame(GameState& s, Buttons& held)
{
    held = run_frame(s, held);
}

struct StopCase {
    const char* name;
    std::function<GameState()> fixture;
    std::function<void(GameState&, Buttons&)> run;
    std::vector<std::vector<int>>
        polls;               // held before the run, then what each poll finds before the stop
    std::string last_traced; // the last event before the stop
};

// clang-format off
const StopCase STOP_CASES[] = {
    {"the_wait_after_the_ending", [] { return floor_fixture(LEVEL_COUNT - 1, 3, false, 0); },
     one_frame, {}, "delay 2500"},
    {"the_wait_after_a_game_over", [] { return floor_fixture(0, 0, true, 1); }, one_frame, {},
     "halt"},
    {"the_wait_for_the_release_after_a_game_over", [] { return floor_fixture(0, 0, true, 1); },
     one_frame, {{BTN_A}, {BTN_A}}, "halt"},
    {"the_poll_that_ends_a_frame_in_the_level_loop",
     [] {
         GameState s;
         reset_game(s);
         return s;
     },
     run_level_loop, {{}, {BTN_RIGHT}, {BTN_RIGHT}}, "frame"},
    {"the_titles_wait_for_start", [] { return GameState(); }, run_intro, {{}, {}, {}, {}, {}},
     "music velodat/op.ogg -1"},
};
// clang-format on

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class game_stop : public testing::TestWithParam<StopCase> {};

TEST_P(game_stop, a_run_stopped_at_a_poll_ends_there_showing_nothing_more)
{
    const StopCase& c = GetParam();
    NumberedTiles drawn;
    // Every picture and backdrop draws, so a draw after the stop shows.
    SurfacePtr pictures = make_surface16(PICTURE_SHEET_MIN_W, PICTURE_SHEET_MIN_H);
    SurfacePtr backdrops = make_surface16(BACKDROP_SHEET_MIN_W, BACKDROP_SHEET_MIN_H);
    fill16(pictures.get(), 0x3333);
    fill16(backdrops.get(), 0x5555);
    picture_sheet = pictures.get();
    backdrop_sheet = backdrops.get();

    fixture::TestHooks held_hooks;
    held_hooks.script(c.polls);
    const RunHooks* previous = run_hooks;
    run_hooks = &STOPPING_HOOKS;
    stop_run = StopRun();
    // The first state is held before the run; each later one, one poll.
    stop_run.polls_before_stop = c.polls.empty() ? 0 : int(c.polls.size()) - 1;
    fixture::traced.clear();
    GameState s = c.fixture();
    Buttons held = held_hooks.held;

    c.run(s, held);
    run_hooks = previous;

    ASSERT_TRUE(stop_run.stopped) << "the run returned before its stopping poll";
    EXPECT_EQ(stop_run.polls_after_stop, 0);
    EXPECT_EQ(stop_run.flips_after_stop, 0);
    EXPECT_EQ(std::vector<std::string>(fixture::traced.begin() + long(stop_run.traced_at_stop),
                                       fixture::traced.end()),
              std::vector<std::string>());
    ASSERT_GT(stop_run.traced_at_stop, 0u);
    EXPECT_EQ(fixture::traced[stop_run.traced_at_stop - 1], c.last_traced);
    EXPECT_TRUE(screen_pixels() == stop_run.screen_at_stop) << "drawn after the stop";
}

INSTANTIATE_TEST_SUITE_P(waits, game_stop, testing::ValuesIn(STOP_CASES),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

} // namespace
