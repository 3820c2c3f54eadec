// velo-packs' screens in the game's look: the field's backdrop and the
// panel, and a level's map drawn small, each cell a few pixels from the
// middle of its tile, so the game's own colours tell bricks, ladders,
// ropes and gold apart.
#pragma once

#include <string>
#include <vector>

constexpr int SMALL_MAP_CELL_PX = 2;
constexpr int SMALL_MAP_PX = 30 * SMALL_MAP_CELL_PX;

// The field's first backdrop, the panel with its top and foot.
void draw_game_screen();

// rows are a pack level's 30 rows of 30 cells; anything else draws nothing.
void draw_small_map(const std::vector<std::string>& rows, int x, int y);
