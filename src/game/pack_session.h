// velo-packs over its shelf: the chooser, the level to start from, the
// game, and back to the chooser, with each pack's progress kept.
#pragma once

#include "core/buttons.h"
#include "files/pack_shelf.h"
#include "game/record_playback.h"

#include <string>
#include <vector>

// How velo-packs records each game, every poll from its start-up (the
// replay library's recorder, replay/pack_recorder.h).
struct PlayRecorder {
    void (*begin)();
    // Cuts the poll to the buttons a script can name, and records it.
    void (*poll)(uint8_t buttons[BTN_COUNT]);
    // The recording so far, as a script.
    std::string (*script)();
};

// Runs until the player leaves the chooser or the run stops; progress
// goes to progress_folder (files/progress_file.h), and when it cannot, the
// game goes on and stderr says why. With a recorder, each game's records
// (files/record_file.h) are kept beside its progress: the best score with
// the whole game's recording, and a clear of the level the game started
// at with the recording up to the clear, which plays as that level's proof.
// With a player, the level choice plays them back (R a level's fastest
// clear, L the best game).
void play_shelf(std::vector<ShelfEntry>& shelf, const std::vector<std::string>& folders,
                const std::string& progress_folder, const PlayRecorder* recorder = nullptr,
                const RecordPlayer* player = nullptr);
