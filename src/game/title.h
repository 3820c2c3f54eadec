// The intro and title: one pass of the title loop.
#pragma once

#include "state/state.h"
#include "core/buttons.h"

// `held` is what the last poll before the title found; the title leaves
// there what its own last poll found. Ends early, showing nothing more, once
// the run stopped.
void run_intro(GameState& s, Buttons& held);
// After run_intro's reset_game: the new game, with a new game's lives and
// score, begins at level `level` (0 the first) of those in play. velo-packs
// and velo-replay --start-level both start a game there through this.
void start_game_at_level(GameState& s, int level);
