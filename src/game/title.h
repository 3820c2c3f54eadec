// The intro and title: one pass of the title loop.
#pragma once

#include "state/state.h"
#include "core/buttons.h"

// `held` is what the last poll before the title found; the title leaves
// there what its own last poll found. Ends early, showing nothing more, once
// the run stopped.
void run_intro(GameState& s, Buttons& held);
