// Loading a level onto the screen and into the state.
#pragma once

#include "state/state.h"

// Copies level level_index into the map (SETUP_LOAD) and takes the starts
// out; in both modes draws every cell.
void load_level_map(GameState& s);
