// The port's own way out, in the port's build only: on a handheld without
// a port collection's key helper, holding Select and Start together for
// about a second, or pressing a pad's guide (menu) button, ends the game.
// It is watched at every pump of the events (target.h's
// watch_target_exit), so in every wait and banner as in play.
#pragma once

#include "core/buttons.h"

// Select and Start as the keys and pads hold them, and nothing else read:
// a poll stays the only read of the whole pad.
void read_exit_buttons(uint8_t buttons[BTN_COUNT]);
