#include "platform/close_request.h"

#include <SDL.h>

namespace {

bool (*close_decider)() = nullptr;

// SDL calls this as events arrive, on the thread that pumps them.
int filter_close(const SDL_Event* event)
{
    if (event->type == SDL_QUIT && close_decider)
        return close_decider() ? 1 : 0;
    return 1;
}

} // namespace

void take_window_close(bool (*decide)())
{
    close_decider = decide;
#ifndef __EMSCRIPTEN__
    // The browser's SDL has no event filter, and a page is not closed as a
    // window is.
    SDL_SetEventFilter(filter_close);
#endif
}
