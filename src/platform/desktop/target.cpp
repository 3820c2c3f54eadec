// The desktop's side of the target: a window dressed at start-up, its own
// keys and focus (window_events.cpp), and waits on the thread.
#include "platform/target.h"

#include "platform/desktop/window.h"

#include <SDL.h>

#include <thread>

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
}

void prepare_window_before_sdl()
{
    choose_window_scaling();
}

void prepare_window_before_video()
{
    name_window();
}

unsigned video_mode_flags()
{
    return START_FULL_SCREEN ? SDL_FULLSCREEN : 0;
}

void finish_window_after_video()
{
    keep_scaling_whole();
}
