// What the desktop, the GP2X and the browser each do their own way. Each
// implements all of it in its own folder (desktop/, gp2x/, web/), the two
// without a window of their own sharing windowless/; CMake builds the
// target's folders, and the rest of the platform is the same everywhere.
#pragma once

#include "core/buttons.h"

#include <chrono>

struct _SDL_Joystick;
union SDL_Event;

// The buttons held at this moment, read raw: the GP2X's joystick 0, a
// desktop's keys and pads, or the page's keys and pads. `buttons` comes
// cleared; a target only marks what is held. device.cpp spaces the polls
// and pumps the events before it asks.
void read_target_buttons(uint8_t buttons[BTN_COUNT]);

// Each target keeps its own pads (open_joystick() in button_poll.h opens
// them). The first one opened, or null when there is none; and closing them
// all, so that SDL can be stopped and started again.
_SDL_Joystick* first_pad();
void close_pads();

// Every wait passes through here. A page has one thread, which must be
// handed back while the game waits or the page freezes.
void sleep_until(std::chrono::steady_clock::time_point deadline);

// A desktop has SDL list its joysticks raw, and once SDL has started takes
// its pads in SDL's standard layout when SDL has a mapping for any.
void prepare_pads_before_sdl();
void settle_pads_after_sdl();

// Start-up's three moments for a desktop window: before SDL starts, before
// the video mode is set, and after it.
void prepare_window_before_sdl();
void prepare_window_before_video();
void finish_window_after_video();
// Flags of the video mode beyond a software surface: the desktop built for
// today's ARM handhelds starts full screen.
unsigned video_mode_flags();

// A window event other than a close, while events are pumped: a desktop's
// full-screen and pause keys and its focus. True when a pause passed.
bool handle_window_event(const SDL_Event& event, bool may_pause);
// After every pump of the events, at each poll and each slice of a wait,
// banners and delays included: a target's own way out, read even where the
// game polls nothing. Only the port's build has one.
void watch_target_exit();
