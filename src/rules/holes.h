// Digging and holes.
#pragma once

#include "rules/happenings.h"
#include "state/state.h"

constexpr int DIG_COST = 20;
constexpr int HOLE_REFILL_AGE = 100;
constexpr int DIG_LEFT = -1;
constexpr int DIG_RIGHT = +1;

// Reports the hole it opens.
void dig_hole(GameState& s, int side, Happenings& said);
// Ages every hole, refills those whose time is up, and counts the gold.
int age_holes(GameState& s);
void refill_all_holes(GameState& s);
