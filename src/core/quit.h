// A request to end the program: a window's close or a signal, at any
// moment. Only noted here; the device's hooks report it to the game as a
// stop, and the game's loops return (core/hooks.h).
#pragma once

// SIGTERM and SIGINT ask for the same clean end as closing the window.
// Before SDL starts, which then leaves them in place.
void catch_quit_signals();
// The window's close, as its event is pumped.
void note_window_closed();
// True once the window was closed or such a signal came.
bool quit_requested();
