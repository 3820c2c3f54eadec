// A program that ends its own run when the window is closed, instead of
// the platform ending the process at once: velo-replay's live recording,
// which must finish its file and trace at a poll.
#pragma once

// From now on a close of the window (and SIGINT or SIGTERM, which SDL turns
// into one) calls `decide`: true lets the platform end the program as it
// always does, false leaves the program running for the caller to end.
// After SDL has started.
void take_window_close(bool (*decide)());
