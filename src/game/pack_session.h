// velo-packs over its shelf: the chooser, the level to start from, the
// game, and back to the chooser, with each pack's progress kept.
#pragma once

#include "files/pack_shelf.h"

#include <string>
#include <vector>

// Runs until the player leaves the chooser or the run stops; progress
// goes to progress_folder (files/progress_file.h), and when it cannot, the
// game goes on and stderr says why.
void play_shelf(std::vector<ShelfEntry>& shelf, const std::vector<std::string>& folders,
                const std::string& progress_folder);
