// A stick as directions, the same on the desktop and in the page.
#pragma once

#include "core/buttons.h"

// Marks the directions a stick at (x, y) points past `dead_zone`; x grows
// to the right and y downwards, the dead zone counted in the axes' own
// unit. Only ever sets buttons: a stick at rest must not hide another
// pad's press.
inline void stick_to_directions(double x, double y, double dead_zone, uint8_t buttons[BTN_COUNT])
{
    if (x < -dead_zone)
        buttons[BTN_LEFT] = 1;
    if (x > dead_zone)
        buttons[BTN_RIGHT] = 1;
    if (y < -dead_zone)
        buttons[BTN_UP] = 1;
    if (y > dead_zone)
        buttons[BTN_DOWN] = 1;
}
