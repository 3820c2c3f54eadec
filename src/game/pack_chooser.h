// velo-packs' first screen when it is given no pack: the packs found,
// in the game's font, chosen with the pad or the keys.
#pragma once

#include "files/pack_shelf.h"
#include "state/progress.h"

#include <string>
#include <vector>

// Shows the shelf until the player chooses a pack that can be played
// (START or A) or leaves (B or SELECT), or the run is stopped. Returns the
// chosen entry's index, or -1. A bad pack shows its fault and cannot be
// chosen. `folders` are named when the shelf is empty.
// records are every pack's progress kept, each shown beside its pack (or
// that the pack changed since last played); chosen is the pack selected
// at first.
int choose_pack(const std::vector<ShelfEntry>& shelf, const std::vector<std::string>& folders,
                const std::vector<PackProgress>& records, int chosen);
