#include "platform/desktop/port_exit.h"

#include "platform/desktop/pads.h"
#include "platform/target.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Long enough that Select in play and Start on the title keep their own
// meaning when pressed together by chance.
constexpr auto PORT_EXIT_HOLD = std::chrono::milliseconds(1000);
// Set to "off" by the launch script in a port collection, whose key helper
// is the exit there: firmwares choose their own combination (some moved to
// holding Select alone) and use the guide button for their hotkeys.
constexpr const char* PORT_EXIT_VARIABLE = "VELO_PORT_EXIT";

struct PortExit {
    bool checked_off = false;
    bool holding = false;
    Clock::time_point since;
    bool asked = false;
};

PortExit port_exit;

} // namespace

void watch_target_exit()
{
    if (!port_exit.checked_off) {
        const char* value = std::getenv(PORT_EXIT_VARIABLE);
        port_exit.asked = value && std::strcmp(value, "off") == 0;
        port_exit.checked_off = true;
    }
    if (port_exit.asked)
        return;
    uint8_t buttons[BTN_COUNT] = {};
    read_exit_buttons(buttons);
    const Clock::time_point now = Clock::now();
    if (!buttons[BTN_SELECT] || !buttons[BTN_START]) {
        port_exit.holding = false;
    } else if (!port_exit.holding) {
        port_exit.holding = true;
        port_exit.since = now;
    }
    const bool held_long = port_exit.holding && now - port_exit.since >= PORT_EXIT_HOLD;
    const bool guide = pads_press_guide();
    if (!held_long && !guide)
        return;
    port_exit.asked = true;
    if (guide)
        std::fprintf(stderr, "velo: the guide button: leaving\n");
    else
        std::fprintf(stderr, "velo: Select and Start held for %.1f s: leaving\n",
                     std::chrono::duration<double>(now - port_exit.since).count());
    // The very request a collection's key helper makes: the game ends
    // however SIGTERM ends it.
    std::raise(SIGTERM);
}
