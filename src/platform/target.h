// What the desktop, the handheld and the browser each do their own way.
// Each implements all of it in its own folder (desktop/, handheld/, web/),
// and CMake builds the one folder of the target; the rest of the platform
// is the same everywhere.
#pragma once

#include "platform/buttons.h"

#include <chrono>

struct _SDL_Joystick;
union SDL_Event;

// Opened by open_joystick(); null when there is none.
extern _SDL_Joystick* joystick;

// The device's buttons, for the game's edge table: the handheld's joystick
// 0, a desktop's keys and pad, or the page's keys and pads.
void device_poll(uint8_t buttons[BTN_COUNT]);

// Every wait passes through here. A page has one thread, which must be
// handed back while the game waits or the page freezes.
void sleep_until(std::chrono::steady_clock::time_point deadline);

// A desktop has SDL list its joysticks raw, and once SDL has started takes
// its pads in SDL's standard layout when SDL has a mapping for any.
void prepare_pads_before_sdl();
void settle_pads_after_sdl();
// Opens, after joystick 0, every other pad the target reads.
void open_more_pads();

// Start-up's three moments for a desktop window: before SDL starts, before
// the video mode is set, and after it.
void prepare_window_before_sdl();
void prepare_window_before_video();
void finish_window_after_video();
// Flags of the video mode beyond a software surface: the handheld port
// starts full screen.
unsigned video_mode_flags();

// A window event other than a close, while events are pumped: a desktop's
// full-screen and pause keys and its focus. True when a pause passed.
bool handle_window_event(const SDL_Event& event, bool may_pause);
