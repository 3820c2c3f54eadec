// velo-packs' choice of the level to start a pack from: any level reached,
// the furthest first.
#pragma once

#include "state/pack.h"
#include "state/progress.h"

#include <string>

enum class LevelChoiceEnd {
    PLAY,
    BACK,        // B or SELECT, or the run stopped
    WATCH_CLEAR, // R: the chosen level's fastest clear
    WATCH_BEST   // L: the pack's best game
};

struct LevelChoice {
    LevelChoiceEnd end = LevelChoiceEnd::BACK;
    int level = 0; // the level chosen, from 0
};

// Starts at `chosen` (from 0; -1 the furthest reached), with `note`, when
// not empty, in place of the question: the one line a record watched for
// left. Without a way back (the page, where the pack is the whole game),
// B and SELECT do nothing and the help does not offer them.
LevelChoice choose_start_level(const Pack& pack, const PackProgress& progress, int chosen = -1,
                               const std::string& note = std::string(), bool way_back = true);
