// The port's own way out, in the port's build only: on a handheld without
// a port collection's key helper, holding Select and Start together for
// about a second, or pressing a pad's guide (menu) button, ends the game.
#pragma once

#include "platform/buttons.h"

struct _SDL_Joystick;

// After each read of the pads: `buttons` as the poll found them, and the
// open pads, whose guide button only SDL's standard layout names.
void watch_port_exit(const uint8_t buttons[BTN_COUNT], _SDL_Joystick* const* pads, int count,
                     bool standard_layout);
