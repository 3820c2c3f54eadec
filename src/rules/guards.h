// The three guards.
#pragma once

#include "rules/happenings.h"
#include "state/state.h"

bool guard_on_player(const GameState& s, int g);
void reaim_guards(GameState& s);
// Both report each guard found on another's cell, pass by pass.
void update_guards(GameState& s, Happenings& said);
void step_guard(GameState& s, int g);
void separate_guards(GameState& s, Happenings& said);
