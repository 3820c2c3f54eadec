// The six built-in levels and their loading.
#pragma once

#include "game/state.h"

// Six maps of 30 rows of 30 characters; '.' is TILE_EMPTY, digits are codes.
extern const char* const level_table[LEVEL_COUNT][MAP_ROWS];

// The tile code of cell (col, row) of level `level`.
uint8_t level_tile(int level, int col, int row);

// Copies level level_index into the map (SETUP_LOAD) and takes the starts
// out; in both modes draws every cell.
void load_level_map(GameState& s);
