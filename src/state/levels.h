// The six built-in levels, as data.
#pragma once

#include "state/state.h"

// Six maps of 30 rows of 30 characters; '.' is TILE_EMPTY, digits are codes.
extern const char* const level_table[LEVEL_COUNT][MAP_ROWS];

// The tile code of cell (col, row) of level `level`.
uint8_t level_tile(int level, int col, int row);
