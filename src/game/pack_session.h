// A pack played as velo-packs and the page play one: the level to start
// from, the game, and back, with the pack's progress and records kept;
// and velo-packs over its shelf, the chooser before it.
#pragma once

#include "core/buttons.h"
#include "files/pack_shelf.h"
#include "game/record_playback.h"
#include "state/pack.h"
#include "state/progress.h"
#include "state/record.h"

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

// Where one pack's progress and records are kept: files for velo-packs
// (files/), the browser's store for the page. Each says its own faults.
struct PackKeeping {
    // The pack's progress as kept, or a fresh one.
    void (*load_progress)(const std::string& digest, const std::string& path, int levels,
                          PackProgress& p);
    // Keeps p, merged with what is kept; p may then hold the merge.
    void (*save_progress)(PackProgress& p);
    // Keeps the record unless the one kept is as good.
    void (*keep_record)(const RecordClaim& claim, const std::string& text);
    // The record kept of the pack's best game (clear false) or of level
    // `level`'s (from 1) fastest clear: true with its text and the name its
    // faults are told by, or false with the one line the level choice
    // shows instead ("No clear kept yet").
    bool (*find_record)(const std::string& digest, bool clear, int level, std::string& text,
                        std::string& name, std::string& shown);
    // A line for the player: velo-packs' stderr, the page's own line.
    void (*say)(const std::string& line);
    // Whether B or SELECT on the title leaves the pack when it offers no
    // level choice: velo-packs goes back to its chooser; in the page the
    // pack is the whole game, as the six are.
    bool way_back;
};

// The pack's level choice (once it has been played: a level reached past
// the first, or a score whose game may be watched), the games started
// from it, and back, until the player leaves the level choice, or the
// title when there is none, or the run stops. With a recorder, each game's
// records are kept: the best score with the whole game's recording, and a
// clear of the level the game started at with the recording up to the
// clear, which plays as that level's proof. With a player, the level
// choice plays them back (R a level's fastest clear, L the best game).
// music_volume is the player's, carried from pack to pack. On return
// progress holds the pack's as kept.
void play_pack(const Pack& pack, const std::string& digest, const std::string& path,
               const PackKeeping& keeping, PackProgress& progress, int& music_volume,
               const PlayRecorder* recorder = nullptr, const RecordPlayer* player = nullptr);

// For a page about to be hidden or closed, which may never run again: the
// game under way keeps its progress and its records so far, as at its
// end, and goes on. Nothing when no game is under way.
void keep_pack_play_so_far();

// Runs until the player leaves the chooser or the run stops; progress
// and records go to progress_folder (files/progress_file.h,
// files/record_file.h), and when they cannot, the game goes on and stderr
// says why.
void play_shelf(std::vector<ShelfEntry>& shelf, const std::vector<std::string>& folders,
                const std::string& progress_folder, const PlayRecorder* recorder = nullptr,
                const RecordPlayer* player = nullptr);
