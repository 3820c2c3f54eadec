// Shows what the rules said happened: the sounds and the draws, in the
// order the rules reported them.
#pragma once

#include "rules/happenings.h"
#include "state/state.h"

// Plays and draws every record at the volume of now, then empties the list.
void show_happenings(const GameState& s, Happenings& said);
