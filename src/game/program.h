// The program: start-up, then the title loop and the level loop until the
// hooks ask them to stop.
#pragma once

#include "core/hooks.h"
#include "files/pack_shelf.h"

#include <string>
#include <vector>

struct Pack;
struct PackKeeping;
struct PlayRecorder;
struct RecordPlayer;

// Runs the program with the given hooks, on the six built-in levels or on
// a pack's. Returns 0 once the hooks stopped the run, with the devices
// still open (the screen as the run left it) for the caller to shut down;
// 1 when start-up failed and the launcher could not be started, with
// nothing left open. Every game the title starts begins at level
// `start_level` (0 the first), as velo-packs starts one there.
int run_program(const RunHooks& hooks, const Pack* pack = nullptr, int start_level = 0);

// velo-packs given no pack: the chooser over the shelf, the chosen pack's
// game, and back to the chooser after it (game/pack_session.h), each
// pack's progress kept in progress_folder. The chosen file is read again
// when chosen; should it have gone bad since, its fault goes on the shelf
// and the chooser shows it. Returns as run_program does, 0 too when the
// player left the chooser.
int run_chooser_program(const RunHooks& hooks, std::vector<ShelfEntry>& shelf,
                        const std::vector<std::string>& folders, const std::string& progress_folder,
                        const PlayRecorder* recorder = nullptr, const RecordPlayer* player = nullptr);

// The page given a pack of the player's: the pack played as velo-packs
// plays one (game/pack_session.h), its level choice, games and records
// kept through `keeping`, again and again until the hooks stop the run.
// digest is the pack's SHA-256, path where it is kept. Returns as
// run_program does.
int run_pack_program(const RunHooks& hooks, const Pack& pack, const std::string& digest,
                     const std::string& path, const PackKeeping& keeping, const PlayRecorder* recorder,
                     const RecordPlayer* player);

// The run's games from a fresh game state, the title and then a game
// started at `start_level`, until the hooks stop the run: the program's,
// and a record's played back.
void play_games_until_stopped(const Pack* pack, int start_level, int music_volume);

// What a fresh program's run starts with, bar the devices: the hooks, the
// game's random numbers and the device's run. velo-packs starts each game
// so, and a game recorded there plays back as a run of its own.
void start_run_afresh(const RunHooks& hooks);
