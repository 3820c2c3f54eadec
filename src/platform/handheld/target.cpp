// The handheld's side of the target: its screen is the game's own size and
// has no window, keys or focus to look after.
#include "platform/target.h"

#include <SDL.h>

#include <thread>

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
}

void prepare_pads_before_sdl() {}
void settle_pads_after_sdl() {}
void open_more_pads() {}
void prepare_window_before_sdl() {}
void prepare_window_before_video() {}
void finish_window_after_video() {}
unsigned video_mode_flags() { return 0; }

bool handle_window_event(const SDL_Event&, bool)
{
    return false;
}
