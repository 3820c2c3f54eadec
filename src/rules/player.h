// The player: gold pickup, direction input, the fall rule, drawing.
#pragma once

#include "game/state.h"

constexpr int GOLD_POINTS = 100;

void pick_up_gold(GameState& s);
void move_player(GameState& s);
void apply_fall(GameState& s);
void draw_player(const GameState& s);
