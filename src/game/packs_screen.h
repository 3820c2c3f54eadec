// velo-packs' screens in the game's look: the field's backdrop and the
// panel as a level's set-up draws it, its boxes holding a pack's figures,
// and a level's map drawn small in the game's own tiles.
#pragma once

#include <string>
#include <vector>

// Each cell of a small map is its tile shrunk to this many pixels a side.
constexpr int SMALL_MAP_CELL_PX = 3;
constexpr int SMALL_MAP_PX = 30 * SMALL_MAP_CELL_PX;
// Where the chooser and the level choice draw their small map, so moving
// from one to the other the map stays in place.
constexpr int SMALL_MAP_X = 4, SMALL_MAP_Y = 108;
// A box given PANEL_BLANK is left empty.
constexpr int PANEL_BLANK = -1;

// The field's first backdrop and the whole panel, its score, lives and
// level boxes showing the figures given.
void draw_game_screen(int score, int lives, int level);

// The lives a new game starts with, as the game gives them.
int new_game_lives();

// rows are a pack level's 30 rows of 30 cells; anything else draws nothing.
void draw_small_map(const std::vector<std::string>& rows, int x, int y);
