// Ending the program from a window's close or a signal, at any moment.
#pragma once

// SIGTERM and SIGINT ask for the same clean end as closing the window.
void catch_quit_signals();
// True once such a signal has come.
bool quit_signalled();
// Stops the audio first, so its thread never mixes from anything being
// released, closes the devices and ends the process with status 0.
[[noreturn]] void end_program_cleanly();

// For a program that ends its own run when the window is closed, instead of
// the platform ending the process at once: velo-replay's live recording,
// which must finish its file and trace at a poll. From now on a close of the
// window (and SIGINT or SIGTERM, which SDL turns into one) calls `decide`:
// true lets the platform end the program as it always does, false leaves
// the program running for the caller to end, and a pause the player holds
// gives way at once, since the caller's next edge would never come while
// it lasts. After SDL has started.
void take_window_close(bool (*decide)());
// True once `decide` has left a close to the caller.
bool close_left_to_caller();
