#include "platform/device.h"

#include "platform/device_poll.h"
#include "platform/pause_overlay.h"
#include "platform/quit.h"
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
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

// Longer waits are cut into slices this long, so the window stays
// responsive and a close is seen at once.
constexpr auto WAIT_SLICE = std::chrono::milliseconds(20);

// Far shorter than a frame, so play never waits for it, and short enough
// that a press ends a wait for a button at once.
constexpr auto POLL_GAP = std::chrono::milliseconds(5);
Clock::time_point last_poll;

struct Pacer {
    Clock::time_point deadline;
    bool started = false;
};

Pacer play_pacer;
Pacer title_pacer;

void restart_schedules()
{
    play_pacer.started = false;
    title_pacer.started = false;
}

#if !defined(VELO_GP2X) && !defined(__EMSCRIPTEN__)

bool is_pause_key(const SDL_KeyboardEvent& key)
{
    return key.keysym.sym == SDLK_ESCAPE || key.keysym.sym == SDLK_p;
}

bool is_full_screen_key(const SDL_KeyboardEvent& key)
{
    return key.keysym.sym == SDLK_F11 ||
           ((key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) &&
            (key.keysym.mod & KMOD_ALT));
}

bool focus_lost(const SDL_ActiveEvent& active)
{
    return !active.gain && (active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE));
}

bool focus_gained(const SDL_ActiveEvent& active)
{
    return active.gain && (active.state & SDL_APPINPUTFOCUS);
}

// The game's thread stays here, so nothing of the game moves: no poll, no
// random draw, no frame. The mixer holds the music and effects where they
// are. A pause that losing focus began ends when focus comes back; one
// begun by a key ends by a key.
void hold_pause(bool by_focus)
{
    SDL_PauseAudio(1);
    show_pause_overlay();
    for (bool paused = true; paused;) {
        sleep_until(Clock::now() + WAIT_SLICE);
        SDL_Event event;
        while (paused && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                end_program_cleanly();
            if (event.type == SDL_KEYDOWN && is_full_screen_key(event.key)) {
                toggle_full_screen();
                refresh_pause_overlay();
            } else if (event.type == SDL_KEYDOWN && is_pause_key(event.key)) {
                paused = false;
            } else if (event.type == SDL_ACTIVEEVENT && by_focus && focus_gained(event.active)) {
                paused = false;
            }
        }
        if (quit_signalled())
            end_program_cleanly();
    }
    hide_pause_overlay();
    SDL_PauseAudio(0);
    restart_schedules();
}

#endif

// Window events and quit requests; true when a pause passed in between.
bool handle_platform_events([[maybe_unused]] bool may_pause)
{
    bool paused = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            end_program_cleanly();
#if !defined(VELO_GP2X) && !defined(__EMSCRIPTEN__)
        if (event.type == SDL_KEYDOWN && is_full_screen_key(event.key)) {
            toggle_full_screen();
        } else if (may_pause && event.type == SDL_KEYDOWN && is_pause_key(event.key)) {
            hold_pause(false);
            paused = true;
        } else if (may_pause && event.type == SDL_ACTIVEEVENT && focus_lost(event.active)) {
            hold_pause(true);
            paused = true;
        }
#endif
    }
    if (quit_signalled())
        end_program_cleanly();
    return paused;
}

// An absolute schedule: each deadline is the previous one plus the period,
// so the rate holds however long each frame's own work took.
void pace(Pacer& pacer, int per_second, bool may_pause)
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
    handle_platform_events(may_pause);
}

void device_pause(int ms)
{
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        sleep_until(std::min(end, now + WAIT_SLICE));
        const Clock::duration left = end - std::min(end, Clock::now());
        // Time spent paused is not the game's: the rest of the wait follows.
        if (handle_platform_events(true))
            end = Clock::now() + left;
    }
    // A pause breaks the schedules; they start afresh after it.
    restart_schedules();
}

void device_title_step_flipped()
{
    pace(title_pacer, TITLE_STEPS_PER_SECOND, true);
}

void device_frame_flipped(const GameState&)
{
    pace(play_pacer, PLAY_FRAMES_PER_SECOND, true);
}

} // namespace

void space_polls()
{
    const Clock::time_point earliest = last_poll + POLL_GAP;
    if (Clock::now() < earliest)
        sleep_until(earliest);
    last_poll = Clock::now();
}

void pump_platform_events()
{
    handle_platform_events(true);
}

void pace_play_frame()
{
    // The replay tool's pace: it never pauses.
    pace(play_pacer, PLAY_FRAMES_PER_SECOND, false);
}

const PlatformEdges DEVICE_EDGES = {
    device_poll,
    device_pause,
    device_title_step_flipped,
    device_frame_flipped,
    nullptr,
};
