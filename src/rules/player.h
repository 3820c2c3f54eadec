// The player: gold pickup, direction input, the fall rule.
#pragma once

#include "rules/happenings.h"
#include "state/state.h"
#include "core/buttons.h"

constexpr int GOLD_POINTS = 100;

// Reports the gold it takes.
void pick_up_gold(GameState& s, Happenings& said);
void move_player(GameState& s, const Buttons& held);
void apply_fall(GameState& s);
