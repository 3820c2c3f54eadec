#include "platform/device.h"

#include "platform/buttons.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// The intro's steps had no pace of their own; 60 a second makes the logo,
// title and caption move the same on any machine.
constexpr int TITLE_STEPS_PER_SECOND = 60;
// Behind by more than this many periods, the schedule starts afresh
// instead of hurrying to catch up.
constexpr int RESYNC_PERIODS = 4;

void pump_platform_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT)
            std::exit(0);
}

namespace {

using Clock = std::chrono::steady_clock;

// Every wait passes through here. A browser page has one thread, which
// must be handed back while the game waits or the page freezes; node's
// velo-replay is built without that and may block.
void sleep_until(Clock::time_point deadline)
{
#ifdef __EMSCRIPTEN__
    if (emscripten_has_asyncify()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        emscripten_sleep(unsigned(std::max<long long>(0, left.count())));
        return;
    }
#endif
    std::this_thread::sleep_until(deadline);
}

struct Pacer {
    Clock::time_point deadline;
    bool started = false;
};

// An absolute schedule: each deadline is the previous one plus the period,
// so the rate holds however long each frame's own work took.
void pace(Pacer& pacer, int per_second)
{
    const Clock::duration period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / per_second));
    Clock::time_point now = Clock::now();
    if (!pacer.started || now - pacer.deadline > RESYNC_PERIODS * period) {
        pacer.deadline = now;
        pacer.started = true;
    }
    pacer.deadline += period;
    sleep_until(pacer.deadline);
    pump_platform_events();
}

Pacer play_pacer;
Pacer title_pacer;

void device_pause(int ms)
{
    // Sliced, so the window stays responsive through the longer pauses.
    constexpr auto SLICE = std::chrono::milliseconds(20);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        sleep_until(std::min(end, now + SLICE));
        pump_platform_events();
    }
    // A pause breaks the schedules; they start afresh after it.
    play_pacer.started = false;
    title_pacer.started = false;
}

void device_title_step_flipped()
{
    pace(title_pacer, TITLE_STEPS_PER_SECOND);
}

void device_frame_flipped(const GameState&)
{
    pace_play_frame();
}

} // namespace

void pace_play_frame()
{
    pace(play_pacer, PLAY_FRAMES_PER_SECOND);
}

const PlatformEdges DEVICE_EDGES = {
    device_poll,
    device_pause,
    device_title_step_flipped,
    device_frame_flipped,
    nullptr,
};
