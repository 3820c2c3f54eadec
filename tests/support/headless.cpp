// The tests run headless however they are started: SDL would otherwise
// fall back to a real display or sound device.
#include <cstdlib>

static const bool headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
