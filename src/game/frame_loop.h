// The level loop and the frame.
#pragma once

#include "game/state.h"

// frame_count runs 0 to 99 and wraps.
constexpr int FRAME_COUNT_WRAP = 100;

void run_level_loop(GameState& s);
void run_frame(GameState& s);
