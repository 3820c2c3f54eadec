// A desktop's pads: every pad SDL has a mapping for, in SDL's standard
// layout, or, when there is none, every joystick in the raw order most pads'
// drivers give their buttons.
#pragma once

#include "core/buttons.h"

// Marks, in `buttons`, what any open pad holds: a press on any pad counts.
// With `exit_only`, Select and Start alone, and nothing else of a pad is read.
void read_pads(uint8_t buttons[BTN_COUNT], bool exit_only);
// Whether any open pad presses its guide (menu) button, which only SDL's
// standard layout names.
bool pads_press_guide();
