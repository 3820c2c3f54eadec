// The browser's side of the target: the page has its own window, and its
// one thread is handed back while the game waits.
#include "platform/target.h"

#include <emscripten.h>

#include <algorithm>
#include <thread>

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    // node's velo-replay is built without Asyncify and may block.
    if (emscripten_has_asyncify()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        emscripten_sleep(unsigned(std::max<long long>(0, left.count())));
        return;
    }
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
