// The buttons: open, poll, read, and the press-then-release wait.
#pragma once

#include "platform/edges.h"

struct _SDL_Joystick;

extern _SDL_Joystick* joystick;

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

void open_joystick();
// Takes one snapshot of every button through the platform edge.
void poll_buttons();
// The state of button i at the last poll; out-of-range indices read 0.
bool button_pressed(int i);
// Waits for START, A or B, then for all three released; one poll and one
// discarded random draw per pass.
void wait_for_button();

// The desktop or handheld poll, for the game's edge table.
void device_poll(uint8_t buttons[BTN_COUNT]);
