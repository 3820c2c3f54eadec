// A level on the screen: loading it onto the screen and into the state,
// its set-up screen, and the play-field, sprite and panel redraws.
#pragma once

#include "state/state.h"

// Copies level level_index into the map (SETUP_LOAD) and takes the starts
// out; in both modes draws every cell.
void load_level_map(GameState& s);
void show_level_setup(GameState& s);
void draw_play_field(const GameState& s);
void draw_player(const GameState& s);
void draw_guards(const GameState& s);
void redraw_score(const GameState& s);
void redraw_lives(const GameState& s);
