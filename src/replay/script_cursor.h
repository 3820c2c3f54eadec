// A script played poll by poll, as velo-replay, --verify and the page's
// proof check all play one.
#pragma once

#include "core/buttons.h"
#include "replay/script.h"

#include <cstdint>
#include <vector>

struct ScriptCursor {
    std::vector<ScriptRun> script;
    size_t line = 0;      // the script's line being played
    uint32_t used = 0;    // of its polls, those already played
    uint64_t polls = 0;   // polls played from the script
    bool used_up = false; // a poll found no line left
};

// Fills one poll's buttons from the script. Once it is used up the poll
// finds nothing held, sets `used_up` and returns false.
bool next_script_poll(ScriptCursor& cursor, uint8_t buttons[BTN_COUNT]);
