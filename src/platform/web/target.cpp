// The browser's side of the target: the page has its own window
// (windowless/), and its one thread is handed back while the game waits.
// A hidden page holds the game where it is, as a desktop window's lost
// focus does: no poll, no random draw, no frame until it is shown again.
#include "platform/device.h"
#include "platform/target.h"

#include <emscripten.h>

#include <algorithm>
#include <thread>

extern "C" int velo_web_hidden();

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    // node's velo-replay is built without Asyncify and may block.
    if (emscripten_has_asyncify()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        emscripten_sleep(unsigned(std::max<long long>(0, left.count())));
        // The game's pacing starts afresh after a wait this long, as after
        // a desktop's pause.
        while (velo_web_hidden())
            emscripten_sleep(unsigned(WAIT_SLICE.count()));
        return;
    }
    std::this_thread::sleep_until(deadline);
}
