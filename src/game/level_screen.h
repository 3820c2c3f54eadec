// The level set-up screen and the play-field, sprite and panel redraws.
#pragma once

#include "state/state.h"

void show_level_setup(GameState& s);
void draw_play_field(const GameState& s);
void draw_player(const GameState& s);
void draw_guards(const GameState& s);
void redraw_score(const GameState& s);
void redraw_lives(const GameState& s);
