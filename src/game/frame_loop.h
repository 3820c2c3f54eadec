// The level loop and the frame.
#pragma once

#include "state/state.h"
#include "core/buttons.h"

// frame_count runs 0 to 99 and wraps.
constexpr int FRAME_COUNT_WRAP = 100;

// `held` comes in as the last poll before the loop found it and goes out as
// the last poll of the loop. Returns to the title, or once the run stopped.
void run_level_loop(GameState& s, Buttons& held);
// Plays one frame on what the poll before it found; returns what the poll
// that ends it finds. Cut short, showing nothing more, once the run stopped
// in an outcome's delay or wait.
Buttons run_frame(GameState& s, Buttons held);
