// velo-packs' choice of the level to start a pack from: any level reached,
// the furthest first.
#pragma once

#include "state/pack.h"
#include "state/progress.h"

// Returns the level index chosen (from 0), or -1 when the player went
// back (B or SELECT) or the run stopped.
int choose_start_level(const Pack& pack, const PackProgress& progress);
