// The level loop and the frame.
#pragma once

#include "game/state.h"

void run_level_loop(GameState& s);
void run_frame(GameState& s);
