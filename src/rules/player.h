// The player: gold pickup, direction input, the fall rule, drawing.
#pragma once

#include "state/state.h"
#include "platform/buttons.h"

constexpr int GOLD_POINTS = 100;

void pick_up_gold(GameState& s);
void move_player(GameState& s, const Buttons& held);
void apply_fall(GameState& s);
void draw_player(const GameState& s);
