// The buttons of a poll and the press-then-release wait, with scripted polls.
#include "platform/button_poll.h"
#include "platform/device.h"
#include "core/hooks.h"
#include "core/random.h"
#include "platform/target.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Held = std::vector<int>;

// Each poll fetches the next scripted state. Past the script's end START and
// nothing alternate, so a wait that polls too often still ends.
std::vector<Held> poll_script;
// Index of the next script entry and, once reset to 0, the count of polls made since then. It goes
// on counting past the script's end, which lets a test see that a wait polled too often.
size_t polls_made = 0;

void poll_from_script(uint8_t buttons[BTN_COUNT])
{
    // The whole array is rewritten at each poll, so a button held in one entry reads released in
    // the next unless that entry names it again.
    std::memset(buttons, 0, BTN_COUNT);
    if (polls_made < poll_script.size()) {
        for (int b : poll_script[polls_made])
            buttons[b] = 1;
    } else if ((polls_made - poll_script.size()) % 2 == 0) {
        // With a script of two entries, poll 2 gives START, poll 3 nothing, poll 4 START: a press
        // and a release for a wait that has overrun.
        buttons[BTN_START] = 1;
    }
    ++polls_made;
}

std::vector<uint8_t> bytes_of(const Buttons& buttons)
{
    return std::vector<uint8_t>(buttons.held, buttons.held + BTN_COUNT);
}

// Goes through Buttons so that a scripted state and a polled one compare byte for byte; each
// number in `held` must be below BTN_COUNT, as it is used as an index unchecked.
std::vector<uint8_t> bytes_of(const Held& held)
{
    Buttons buttons;
    for (int b : held)
        buttons.held[b] = 1;
    return bytes_of(buttons);
}

RunHooks make_script_hooks()
{
    RunHooks e{};
    e.poll = poll_from_script;
    return e;
}

const RunHooks SCRIPT_HOOKS = make_script_hooks();

// Puts the scripted poll in place of the current hooks for one scope. `previous` is initialised
// before the constructor's body replaces run_hooks, so the destructor can put the old hooks back
// and leave an empty script for the next user.
struct ScriptedButtons {
    const RunHooks* previous = run_hooks;
    ScriptedButtons()
    {
        run_hooks = &SCRIPT_HOOKS;
    }
    ~ScriptedButtons()
    {
        poll_script = {};
        polls_made = 0;
        run_hooks = previous;
    }
    // A copy would reset the script and restore the hooks a second time, while the first object is
    // still in use.
    ScriptedButtons(const ScriptedButtons&) = delete;
    ScriptedButtons& operator=(const ScriptedButtons&) = delete;

    // Returns what the last poll fetched, `before`; `then` is what the next
    // polls fetch.
    Buttons start(const Held& before, const std::vector<Held>& then)
    {
        poll_script = {before};
        polls_made = 0;
        // This poll uses up the one-entry script. The counter then returns to 0, so polls_made
        // counts only what the test does afterwards.
        const Buttons last = poll_buttons();
        poll_script = then;
        polls_made = 0;
        return last;
    }
};

} // namespace

TEST(platform_buttons, a_poll_returns_what_it_found_and_reads_do_not_poll)
{
    ScriptedButtons buttons;
    const Buttons first = buttons.start({BTN_A, BTN_UP}, {{}, {BTN_B}});
    for (int read = 0; read < 3; ++read) {
        EXPECT_TRUE(is_pressed(first, BTN_A));
        EXPECT_TRUE(is_pressed(first, BTN_UP));
        EXPECT_FALSE(is_pressed(first, BTN_B));
    }
    EXPECT_EQ(polls_made, 0u) << "a read must not poll";

    const Buttons second = poll_buttons();
    EXPECT_FALSE(is_pressed(second, BTN_A));
    const Buttons third = poll_buttons();
    EXPECT_TRUE(is_pressed(third, BTN_B));
    EXPECT_FALSE(is_pressed(third, BTN_UP));
    EXPECT_TRUE(is_pressed(first, BTN_A)) << "an earlier poll's buttons stay as they were";
}

TEST(platform_buttons, without_a_poll_hook_nothing_is_held)
{
    const RunHooks* previous = run_hooks;
    const RunHooks no_poll{};
    run_hooks = &no_poll;
    const Buttons none = poll_buttons();
    // Restored before the checks, since `no_poll` is a local that run_hooks must not outlive.
    run_hooks = previous;
    for (int i = 0; i < BTN_COUNT; ++i)
        EXPECT_FALSE(is_pressed(none, i)) << i;
}

TEST(platform_buttons, indices_outside_the_pad_read_released)
{
    ScriptedButtons buttons;
    Held all;
    for (int i = 0; i < BTN_COUNT; ++i)
        all.push_back(i);
    // With every button held, a released reading below can only come from the index being out of
    // range.
    const Buttons every = buttons.start(all, {});
    EXPECT_TRUE(is_pressed(every, 0));
    EXPECT_TRUE(is_pressed(every, BTN_COUNT - 1));
    for (int i : {-1, BTN_COUNT, BTN_COUNT + 1, 1000, INT_MIN, INT_MAX})
        EXPECT_FALSE(is_pressed(every, i)) << i;
}

TEST(platform_buttons, wait_polls_and_draws_once_per_pass_until_a_press_is_released)
{
    struct WaitCase {
        const char* name;
        Held before;
        std::vector<Held> polls;
    };
    // Each wait must take every poll of its script and no more.
    // clang-format off
    const WaitCase cases[] = {
        {"press then release", {}, {{}, {}, {BTN_A}, {BTN_A}, {}}},
        {"START held when the wait begins", {BTN_START}, {{BTN_START}, {}}},
        {"held when the wait begins, released at once", {BTN_B}, {{}}},
        {"one poll sees the press", {}, {{BTN_B}, {}}},
        {"other buttons do not end it", {BTN_SELECT},
         {{BTN_L, BTN_R, BTN_UP, BTN_VOLUP}, {BTN_SELECT, BTN_DOWN, BTN_VOLDOWN}, {BTN_START}, {}}},
        {"any of the three keeps it waiting for release", {BTN_A}, {{BTN_B}, {BTN_START}, {BTN_A, BTN_B}, {}}},
        {"released while other buttons are held", {}, {{BTN_START, BTN_LEFT}, {BTN_LEFT}}},
    };
    // clang-format on
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedButtons buttons;
        const Buttons before = buttons.start(c.before, c.polls);
        const unsigned seed = 12345;
        restart_game_rand(seed);
        const Buttons last = wait_for_button(before);
        const int next_after_wait = game_rand();

        EXPECT_EQ(polls_made, c.polls.size());
        // Same seed, one draw for each scripted poll: after a five-poll case the sixth number must
        // equal the one drawn right after the wait. An extra or missing draw in the wait would
        // shift the sequence.
        restart_game_rand(seed);
        for (size_t i = 0; i < c.polls.size(); ++i)
            (void)game_rand();
        EXPECT_EQ(next_after_wait, game_rand()) << "one rand() per pass";
        // Only these three must be up at the end; in the last case LEFT is still held when the
        // wait returns.
        EXPECT_FALSE(is_pressed(last, BTN_START) || is_pressed(last, BTN_A) || is_pressed(last, BTN_B));
        EXPECT_EQ(bytes_of(last), bytes_of(c.polls.back()))
            << "the wait returns what its last poll found";
    }
}

TEST(platform_buttons, without_a_pad_every_button_reads_released)
{
    // The final 0 keeps a video driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    if (SDL_NumJoysticks() > 0) {
        // GTEST_SKIP returns from the test at once, so SDL is shut down first.
        SDL_Quit();
        GTEST_SKIP() << "this machine has a joystick";
    }
    const RunHooks* previous = run_hooks;
    run_hooks = &DEVICE_HOOKS;
    open_joystick();
    EXPECT_EQ(first_pad(), nullptr);
    const Buttons found = poll_buttons();
    for (int i = 0; i < BTN_COUNT; ++i)
        EXPECT_FALSE(is_pressed(found, i)) << i;
    run_hooks = previous;
    // Pads are closed while SDL's joystick subsystem is still running, because SDL_Quit shuts it
    // down.
    close_pads();
    SDL_Quit();
}
