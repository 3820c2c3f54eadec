// A quit request ends the real game at any poll, also in a wait for a
// button, where nothing but polls happens. The game has no script to drive
// it: a preloaded library holds its buttons on a virtual joystick and says
// when the wait has begun.
#include "child_process.h"
#include "core/buttons.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// START and SELECT held from the start: the title ends at once, every
// attempt is given up until the game is over, and the wait after it lasts
// as long as START is held.
#ifdef VELO_GP2X
const EnvList HELD_PAD = {
    {"VELO_PAD_BUTTONS", std::to_string(BTN_COUNT)},
    {"VELO_PAD_HELD", std::to_string(BTN_START) + "," + std::to_string(BTN_SELECT)}};
#else
// A desktop pad's SELECT and START (see platform/desktop/buttons.cpp).
const EnvList HELD_PAD = {{"VELO_PAD_BUTTONS", "8"}, {"VELO_PAD_HELD", "6,7"}};
#endif

// The fault this catches is a wait that never ends: before, the game went on
// until START was let go, which here is never. How soon it ends is a figure
// to read (tens of ms, under 200 even under qemu on an idle machine), not a
// check: on a machine busier than its cores any bound on time can fail.
constexpr int STILL_RUNNING_SECONDS = 10;

} // namespace

TEST(programs_quit_in_wait, sigterm_in_the_wait_after_a_game_over_ends_the_game_at_once)
{
    ChildSetup setup;
    setup.dir = VELO_SOURCE_DIR;
    setup.env = HELD_PAD;
    // SDL drops presses while no window has the focus, as none has under
    // the dummy driver.
    setup.env.push_back({"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"});
    setup.env.push_back({"LD_PRELOAD", VELO_HELD_PAD_PATH});
    // The preloaded library comes before the sanitizer's run-time.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setup.env.push_back({"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"});
    setup.give_up_seconds = STILL_RUNNING_SECONDS;
    std::string said;
    long waiting_pid = 0;
    Clock::time_point signalled;
    setup.on_stdout = [&](const char* bytes, size_t n) {
        said.append(bytes, n);
        if (waiting_pid == 0 && said.find('\n') != std::string::npos &&
            std::sscanf(said.c_str(), "waiting %ld", &waiting_pid) == 1) {
            signalled = Clock::now();
            kill(pid_t(waiting_pid), SIGTERM);
        }
    };
    const ChildRun run = run_child(VELO_GAME_PATH, {}, setup);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);

    ASSERT_NE(waiting_pid, 0) << "the game never waited for a button; it said \"" << said
                              << "\", status " << run.status << ", stderr:\n"
                              << run.err;
    ASSERT_FALSE(run.given_up) << "still running " << STILL_RUNNING_SECONDS << " s after SIGTERM";
    EXPECT_TRUE(run.exited) << "ended by signal " << run.status - 128;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::printf("ended %lld ms after SIGTERM, load average %s", static_cast<long long>(took.count()),
                read_file("/proc/loadavg").c_str());
    RecordProperty("sigterm_to_exit_ms", std::to_string(took.count()));
}
