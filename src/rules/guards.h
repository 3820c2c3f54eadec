// The three guards.
#pragma once

#include "rules/happenings.h"
#include "state/state.h"

bool guard_on_player(const GameState& s, int g);
void reaim_guards(GameState& s);
// Every sixth call steps each guard, each step followed by a separation pass.
void update_guards(GameState& s, Happenings& said);
void step_guard(GameState& s, int g);
// Reports each guard it finds on another's cell, nudged or not.
void separate_guards(GameState& s, Happenings& said);
