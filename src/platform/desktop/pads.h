// A desktop's pads: every pad SDL has a mapping for, in SDL's standard
// layout, or, when there is none, every joystick in the raw order most pads'
// drivers give their buttons.
#pragma once

#include "platform/buttons.h"

// Marks, in `buttons`, what any open pad holds: a press on any pad counts.
void read_pads(uint8_t buttons[BTN_COUNT]);
