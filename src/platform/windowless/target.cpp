// The part of the target that the GP2X and the page share: neither has a
// window of its own to dress, keys or focus to look after, or pads to list
// again once SDL has started.
#include "platform/target.h"

void prepare_pads_before_sdl() {}
void settle_pads_after_sdl() {}
void prepare_window_before_sdl() {}
void prepare_window_before_video() {}
void finish_window_after_video() {}
unsigned video_mode_flags()
{
    return 0;
}

bool handle_window_event(const SDL_Event&, bool)
{
    return false;
}

void watch_target_exit() {}
