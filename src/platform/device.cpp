#include "platform/device.h"

#include "platform/buttons.h"

#include <SDL.h>

#include <cstdlib>

// Every duration in play is counted in frames, so the frame rate is the
// game's speed: at 20 a hole stays open about five seconds and guards walk
// about three cells a second, as on the handheld; at 60 it is unplayable.
constexpr Uint32 PLAY_FRAMES_PER_SECOND = 20;
// The intro's steps had no pace of their own; 60 a second makes the logo,
// title and caption move the same on any machine.
constexpr Uint32 TITLE_STEPS_PER_SECOND = 60;
// Behind by more than this, the schedule starts afresh instead of hurrying.
constexpr Uint32 RESYNC_PERIODS = 4;

void pump_platform_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT)
            std::exit(0);
}

namespace {

struct Pacer {
    Uint32 deadline_ms = 0;
    bool started = false;
};

// Waits for an absolute schedule: next deadline = previous + period.
void pace(Pacer& pacer, Uint32 period_ms)
{
    Uint32 now = SDL_GetTicks();
    if (!pacer.started || Sint32(now - pacer.deadline_ms) > Sint32(RESYNC_PERIODS * period_ms)) {
        pacer.deadline_ms = now;
        pacer.started = true;
    }
    pacer.deadline_ms += period_ms;
    while (Sint32(pacer.deadline_ms - SDL_GetTicks()) > 0) {
        pump_platform_events();
        Uint32 left = pacer.deadline_ms - SDL_GetTicks();
        if (Sint32(left) > 0)
            SDL_Delay(left > 10 ? 10 : left);
    }
    pump_platform_events();
}

Pacer play_pacer;
Pacer title_pacer;

void device_pause(int ms)
{
    Uint32 end = SDL_GetTicks() + Uint32(ms);
    while (Sint32(end - SDL_GetTicks()) > 0) {
        pump_platform_events();
        Uint32 left = end - SDL_GetTicks();
        if (Sint32(left) > 0)
            SDL_Delay(left > 10 ? 10 : left);
    }
    pump_platform_events();
    // A pause breaks the schedules; they start afresh after it.
    play_pacer.started = false;
    title_pacer.started = false;
}

void device_title_step_flipped(TitleFlip)
{
    pace(title_pacer, 1000 / TITLE_STEPS_PER_SECOND);
}

void device_frame_flipped(const GameState&)
{
    pace(play_pacer, 1000 / PLAY_FRAMES_PER_SECOND);
}

} // namespace

const PlatformEdges DEVICE_EDGES = {
    device_poll,
    device_pause,
    device_title_step_flipped,
    device_frame_flipped,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
