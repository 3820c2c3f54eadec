// The device's own buttons: the handheld's joystick 0, a desktop's keys and
// pad, or the browser's. Only the platform and its tests use it.
#pragma once

#include "platform/buttons.h"

struct _SDL_Joystick;

// Opened by open_joystick(); null when there is none.
extern _SDL_Joystick* joystick;

// The target's poll, for the game's edge table.
void device_poll(uint8_t buttons[BTN_COUNT]);
