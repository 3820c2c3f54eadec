// The browser's side of the target: the page has its own window
// (windowless/), and its one thread is handed back while the game waits.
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
