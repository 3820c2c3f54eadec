// velo-packs plays a record back in its window: the record's script at the
// game's pace, as a fresh run of its own, until it ends or the player
// leaves it.
#pragma once

#include "core/buttons.h"
#include "state/pack.h"

#include <string>

// How velo-packs plays a script (the replay library's cursor,
// replay/pack_player.h), so the game stays below the replay floor.
struct RecordPlayer {
    // Takes a script's whole text to play; on a fault, false with error one
    // line naming the place.
    bool (*load)(const std::string& text, const std::string& name, std::string& error);
    // The next poll's buttons from the script; nothing held once used up.
    void (*poll)(uint8_t buttons[BTN_COUNT]);
    bool (*used_up)();
};

// Plays the loaded script on `pack`, its games started at `start_level`
// (from 0), with the device's pacing and delays, at the player's volume.
// B, SELECT or L newly pressed leaves it; a close of the window stops it
// and then stop_requested() holds once back. The hooks are the caller's
// again on return.
void play_record_back(const Pack& pack, int start_level, int music_volume, const RecordPlayer& player);
