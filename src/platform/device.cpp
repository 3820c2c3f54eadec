#include "platform/device.h"

#include "core/quit.h"
#include "platform/target.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

// The intro's steps had no pace of their own; 60 a second makes the logo,
// title and caption move the same on any machine.
constexpr int TITLE_STEPS_PER_SECOND = 60;
// Behind by more than this many periods, the schedule starts afresh
// instead of hurrying to catch up.
constexpr int RESYNC_PERIODS = 4;

namespace {

using Clock = std::chrono::steady_clock;

// Polls come once a frame in play, but back to back in the waits for a
// button after a game over and after the ending: spaced this far apart they
// keep such a wait off a whole core, and a page gets its turn in each.
// Shorter than a title step (1/60 s) and far shorter than a frame, so
// neither waits for it, and short enough that a press ends a wait at once.
constexpr auto POLL_GAP = std::chrono::milliseconds(10);

struct Pacer {
    Clock::time_point deadline;
    bool started = false;
};

// What the device keeps from one poll and flip to the next, for one run.
struct DeviceRun {
    Clock::time_point last_poll;
    Pacer play_pacer;
    Pacer title_pacer;
};

DeviceRun device_run;

void restart_schedules()
{
    device_run.play_pacer.started = false;
    device_run.title_pacer.started = false;
}

// Window events, the window's close and the target's own way out; true
// when a pause passed in between.
bool handle_platform_events(bool may_pause)
{
    bool paused = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            note_window_closed();
        if (handle_window_event(event, may_pause)) {
            // A pause breaks the schedules; they start afresh after it.
            restart_schedules();
            paused = true;
        }
    }
    watch_target_exit();
    return paused;
}

// An absolute schedule: each deadline is the previous one plus the period,
// so the rate holds however long each frame's own work took.
void pace(Pacer& pacer, int per_second, bool may_pause)
{
    // Asked to quit, nothing waits: the end comes at once.
    if (quit_requested())
        return;
    const Clock::duration period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / per_second));
    Clock::time_point now = Clock::now();
    if (!pacer.started || now - pacer.deadline > RESYNC_PERIODS * period) {
        pacer.deadline = now;
        pacer.started = true;
    }
    pacer.deadline += period;
    sleep_until(pacer.deadline);
    handle_platform_events(may_pause);
}

// One of the game's fixed delays, waited slice by slice; a pause the
// player takes meanwhile (Escape, the window's focus) does not count.
void device_delay(int ms)
{
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (Clock::time_point now = Clock::now(); now < end && !quit_requested(); now = Clock::now()) {
        sleep_until(std::min(end, now + WAIT_SLICE));
        const Clock::duration left = end - std::min(end, Clock::now());
        // Time spent paused is not the game's: the rest of the wait follows.
        if (handle_platform_events(true))
            end = Clock::now() + left;
    }
    // A delay breaks the schedules; they start afresh after it.
    restart_schedules();
}

void space_polls()
{
    const Clock::time_point earliest = device_run.last_poll + POLL_GAP;
    if (Clock::now() < earliest)
        sleep_until(earliest);
    device_run.last_poll = Clock::now();
}

void device_title_step_flipped()
{
    pace(device_run.title_pacer, TITLE_STEPS_PER_SECOND, true);
}

void device_frame_flipped(const GameState&)
{
    pace(device_run.play_pacer, PLAY_FRAMES_PER_SECOND, true);
}

// Every poll of every target: spaced, the events pumped (a wait for a
// button does nothing but poll, so a close or a quit request must be seen
// here too), then the target's raw buttons.
void device_poll(uint8_t buttons[BTN_COUNT])
{
    space_polls();
    handle_platform_events(true);
    std::memset(buttons, 0, BTN_COUNT);
    read_target_buttons(buttons);
}

} // namespace

void start_device_run()
{
    device_run = DeviceRun();
}

void pace_play_frame()
{
    // The replay tool's pace: it never pauses.
    pace(device_run.play_pacer, PLAY_FRAMES_PER_SECOND, false);
}

const RunHooks DEVICE_HOOKS = {
    device_poll, device_delay, device_title_step_flipped, device_frame_flipped, nullptr, quit_requested,
};
