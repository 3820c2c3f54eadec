// The three guards.
#pragma once

#include "state/state.h"

bool guard_on_player(const GameState& s, int g);
void reaim_guards(GameState& s);
void update_guards(GameState& s);
void step_guard(GameState& s, int g);
void separate_guards(GameState& s);
void draw_guards(const GameState& s);
