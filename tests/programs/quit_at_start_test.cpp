// A launcher's SIGTERM ends the real game with status 0 from its very start:
// while the libraries start, before main, and at every moment of SDL's
// start-up, the loading and the intro.
#include "child_emulator.h"
#include "child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A game that does not end this long after SIGTERM is a fault, however
// busy the machine.
constexpr int STILL_RUNNING_SECONDS = 10;
// How long a start may take to reach the game's own first instruction.
constexpr auto START_DEADLINE = std::chrono::seconds(30);

constexpr unsigned long SIGTERM_BIT = 1ul << (SIGTERM - 1);

// Whether the process has its own handler for SIGTERM in place, and runs
// the game (not the test's copy of itself before exec).
bool catches_sigterm(int pid, const std::string& game)
{
    char exe[4096];
    const std::string proc = "/proc/" + std::to_string(pid);
    const ssize_t n = readlink((proc + "/exe").c_str(), exe, sizeof exe - 1);
    if (n <= 0 || std::string(exe, size_t(n)) != game)
        return false;
    std::istringstream status(read_file(proc + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::strtoul(line.c_str() + 7, nullptr, 16) & SIGTERM_BIT) != 0;
    return false;
}

ChildSetup game_setup()
{
    ChildSetup setup;
    setup.dir = VELO_SOURCE_DIR;
    setup.give_up_seconds = STILL_RUNNING_SECONDS;
    return setup;
}

void expect_clean_end(const ChildRun& run, const std::string& moment)
{
    ASSERT_FALSE(run.given_up) << moment << ": still running " << STILL_RUNNING_SECONDS
                               << " s after SIGTERM";
    EXPECT_TRUE(run.exited) << moment << ": ended by signal " << run.status - 128;
    EXPECT_EQ(run.status, 0) << moment << ": " << run.err;
    EXPECT_EQ(run.err, "") << moment;
}

} // namespace

// The SDL 1.2 compatibility library loads SDL 2 and its libraries from its
// own start-up code, before main: a SIGTERM then must not end the game as
// a signal does.
TEST(programs_quit_at_start, a_sigterm_while_the_libraries_start_ends_the_game_with_0)
{
    ChildSetup setup = game_setup();
    setup.env.push_back({"LD_PRELOAD", VELO_QUIT_AT_LOAD_PATH});
    // The preloaded library comes before the sanitizer's run-time.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setup.env.push_back({"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"});
    expect_clean_end(run_child(VELO_GAME_PATH, {}, setup), "raised by a library's start-up code");
}

// From the moment the game's handler is seen in place, SIGTERM at moments
// spread over SDL's start-up, the loading, the intro and the title.
TEST(programs_quit_at_start, a_sigterm_at_any_moment_from_the_start_ends_the_game_with_0)
{
    if (CHILD_EMULATOR[0])
        GTEST_SKIP() << "under an emulator the process is the emulator's, whose handlers are its own";
    const std::string game = VELO_GAME_PATH;
    char real[4096];
    ASSERT_NE(realpath(game.c_str(), real), nullptr);
    const int after_ms[] = {0,  0,  0,   1,   2,   3,   5,   8,    13,   20,  30,
                            50, 80, 130, 200, 300, 500, 800, 1300, 2000, 3000};
    for (int after : after_ms) {
        ChildSetup setup = game_setup();
        Clock::time_point started, caught, signalled;
        bool seen = false;
        setup.on_start = [&](int pid) {
            started = Clock::now();
            while (!(seen = catches_sigterm(pid, real)) && Clock::now() - started < START_DEADLINE)
                std::this_thread::yield();
            caught = Clock::now();
            // The moment under test: a sweep of delays, not a wait for something.
            std::this_thread::sleep_until(caught + milliseconds(after));
            signalled = Clock::now();
            kill(pid, SIGTERM);
        };
        const ChildRun run = run_child(game, {}, setup);
        const auto ms = [](Clock::duration d) {
            return static_cast<long long>(std::chrono::duration_cast<milliseconds>(d).count());
        };
        const std::string moment = std::to_string(after) + " ms after the handler was in place";
        ASSERT_TRUE(seen) << "the game never had a SIGTERM handler in place; status " << run.status
                          << ", stderr:\n"
                          << run.err;
        expect_clean_end(run, moment);
        std::printf("%s (%lld ms from the fork): ended %lld ms after SIGTERM\n", moment.c_str(),
                    ms(signalled - started), ms(Clock::now() - signalled));
    }
}
