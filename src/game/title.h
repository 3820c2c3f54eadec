// The intro and title: one pass of the title loop.
#pragma once

#include "game/state.h"

void run_intro(GameState& s);
