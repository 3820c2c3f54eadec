// velo-packs' first screen when it is given no pack: the packs found,
// in the game's font, chosen with the pad or the keys.
#pragma once

#include "files/pack_shelf.h"

#include <string>
#include <vector>

// Shows the shelf until the player chooses a pack that can be played
// (START or A) or leaves (B or SELECT), or the run is stopped. Returns the
// chosen entry's index, or -1. A bad pack shows its fault and cannot be
// chosen. `folders` are named when the shelf is empty.
// progress holds a line for each pack (what it reached, or that it
// changed since last played); chosen is the pack selected at first.
int choose_pack(const std::vector<ShelfEntry>& shelf, const std::vector<std::string>& folders,
                const std::vector<std::string>& progress, int chosen);
