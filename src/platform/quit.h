// Ending the program from a window's close or a signal, at any moment.
#pragma once

// SIGTERM and SIGINT ask for the same clean end as closing the window.
void catch_quit_signals();
// True once such a signal has come.
bool quit_signalled();
// Stops the audio first, so its thread never mixes from anything being
// released, closes the devices and ends the process with status 0.
[[noreturn]] void end_program_cleanly();
