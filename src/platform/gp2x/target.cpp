// The GP2X's side of the target: its screen is the game's own size, with
// no window (windowless/), and it waits on the thread.
#include "platform/target.h"

#include <thread>

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
}
