// The game's buttons, and what one poll found as a value.
#pragma once

#include <cstdint>

constexpr int BTN_UP = 0;
constexpr int BTN_LEFT = 2;
constexpr int BTN_DOWN = 4;
constexpr int BTN_RIGHT = 6;
constexpr int BTN_START = 8;
constexpr int BTN_SELECT = 9;
constexpr int BTN_L = 10;
constexpr int BTN_R = 11;
constexpr int BTN_A = 12;
constexpr int BTN_B = 13;
constexpr int BTN_VOLUP = 16;
constexpr int BTN_VOLDOWN = 17;
// The GP2X's joystick numbers its buttons 0 to 18.
constexpr int BTN_COUNT = 19;

// What one poll found: 1 pressed, 0 released, for every button.
struct Buttons {
    uint8_t held[BTN_COUNT] = {};
};

// Indices outside the pad read released.
inline bool is_pressed(const Buttons& buttons, int button)
{
    return button >= 0 && button < BTN_COUNT && buttons.held[button] != 0;
}
