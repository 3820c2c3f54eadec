// The levels a game plays: the six built-in maps, or a pack's when one is
// given. A pack changes only which maps are loaded and how many.
#pragma once

#include "state/state.h"

// How many levels the game has; clearing the last shows the ending.
int levels_in_play(const GameState& s);
// The tile code of cell (col, row) of level s.level_index.
uint8_t tile_in_play(const GameState& s, int col, int row);
