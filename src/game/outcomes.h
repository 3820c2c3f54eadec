// How an attempt at a level ends.
#pragma once

#include "game/state.h"

constexpr int LIVES_MAX = 9;
constexpr int LIFE_PENALTY = 300;
constexpr int SCORE_MAX = 999999;
constexpr int PAUSE_OUTCOME_MS = 2000;
constexpr int PAUSE_CLEAR_MS = 2500;

void on_level_cleared(GameState& s);
void show_ending(GameState& s);
void on_buried(GameState& s);
void on_caught(GameState& s);
void on_give_up(GameState& s);
void lose_life(GameState& s);
void game_over(GameState& s);
void clamp_score(GameState& s);
