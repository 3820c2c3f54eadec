// The levels a game plays: the six built-in maps as data, or a pack's when
// one is given (a pack changes only which maps are loaded and how many),
// and the six as a pack of their own.
#pragma once

#include "state/pack.h"
#include "state/state.h"

// Six maps of 30 rows of 30 characters; '.' is TILE_EMPTY, digits are codes.
extern const char* const level_table[LEVEL_COUNT][MAP_ROWS];

// The tile code of cell (col, row) of built-in level `level`.
uint8_t level_tile(int level, int col, int row);

// How many levels the game has; clearing the last shows the ending.
int levels_in_play(const GameState& s);
// The tile code of cell (col, row) of level s.level_index.
uint8_t tile_in_play(const GameState& s, int col, int row);

// The six built-in levels as a pack: what velo-builtin-pack
// (tools/packs/builtin_pack.cpp) writes to packs/velo.pack, and what the
// pack path is pinned against.
Pack built_in_pack();
