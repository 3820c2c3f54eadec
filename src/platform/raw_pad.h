// A pad that no layout maps gives its buttons in its driver's order. Most
// pads' Linux drivers put the face, shoulder and menu buttons in this one;
// the desktop and the browser both read such a pad by it, so that one pad
// plays the same in both.
#pragma once

#include "core/buttons.h"

constexpr int PAD_RAW_BUTTONS[] = {BTN_A, BTN_B, -1, -1, BTN_L, BTN_R, BTN_SELECT, BTN_START};
