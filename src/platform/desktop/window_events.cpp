// The desktop window's own keys and focus: full screen, and the pause.
#include "platform/desktop/pause_overlay.h"
#include "platform/desktop/window.h"
#include "platform/device.h"
#include "core/quit.h"
#include "platform/target.h"

#include <SDL.h>

namespace {

using Clock = std::chrono::steady_clock;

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
// begun by a key ends by a key. A close, a quit signal or the port's own
// exit ends it at once: the program can end only once the game moves again.
void hold_pause(bool by_focus)
{
    SDL_PauseAudio(1);
    show_pause_overlay();
    for (bool paused = true; paused && !quit_requested();) {
        sleep_until(Clock::now() + WAIT_SLICE);
        SDL_Event event;
        while (paused && !quit_requested() && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                note_window_closed();
            } else if (event.type == SDL_KEYDOWN && is_full_screen_key(event.key)) {
                toggle_full_screen();
                refresh_pause_overlay();
            } else if (event.type == SDL_VIDEOEXPOSE) {
                // A window manager slow to size a full screen shows it
                // after the overlay was drawn, blank or torn: drawn again.
                refresh_pause_overlay();
            } else if (event.type == SDL_KEYDOWN && is_pause_key(event.key)) {
                paused = false;
            } else if (event.type == SDL_ACTIVEEVENT && by_focus && focus_gained(event.active)) {
                paused = false;
            }
        }
        watch_target_exit();
    }
    hide_pause_overlay();
    // Ended by a quit, the sound stays held for the little left to run.
    if (!quit_requested())
        SDL_PauseAudio(0);
}

} // namespace

bool handle_window_event(const SDL_Event& event, bool may_pause)
{
    if (event.type == SDL_KEYDOWN && is_full_screen_key(event.key)) {
        toggle_full_screen();
    } else if (may_pause && event.type == SDL_KEYDOWN && is_pause_key(event.key)) {
        hold_pause(false);
        return true;
    } else if (may_pause && event.type == SDL_ACTIVEEVENT && focus_lost(event.active)) {
        hold_pause(true);
        return true;
    }
    return false;
}
