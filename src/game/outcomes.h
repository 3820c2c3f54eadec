// How an attempt at a level ends.
#pragma once

#include "state/state.h"
#include "core/buttons.h"

constexpr int LIVES_MAX = 9;
constexpr int LIFE_PENALTY = 300;
constexpr int SCORE_MAX = 999999;
constexpr int DELAY_OUTCOME_MS = 2000;
constexpr int DELAY_CLEAR_MS = 2500;

// Those taking `held` may end in a wait for a button, which leaves there what
// its last poll found: the rest of the frame reads that. A run stopped in a
// delay or a wait ends the outcome there.
void on_level_cleared(GameState& s, Buttons& held);
void show_ending(GameState& s, Buttons& held);
void on_buried(GameState& s);
void on_caught(GameState& s);
void on_give_up(GameState& s, Buttons& held);
void lose_life(GameState& s, Buttons& held);
void game_over(GameState& s, Buttons& held);
void clamp_score(GameState& s);
