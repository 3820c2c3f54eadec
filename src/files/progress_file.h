// Progress records as files: one small file per pack, named by its digest,
// in a folder of the player's own and never beside the packs. A record is
// written whole or not at all, and two programs playing at once lose
// neither's progress.
#pragma once

#include "state/progress.h"

#include <string>
#include <vector>

constexpr const char* PROGRESS_SUFFIX = ".progress";
// Records read from the folder when the chooser starts; a folder of
// thousands is not read whole.
constexpr int PROGRESS_FILES_MAX = 1000;

// $XDG_STATE_HOME/velo (XDG_STATE_HOME only when absolute, else
// HOME/.local/state/velo); the port keeps them in its own folder's conf/,
// so they move with the card. Empty when there is nowhere to keep them.
std::string progress_folder(const char* xdg_state_home, const char* home, const std::string& data_dir,
                            bool port);

std::string progress_file_path(const std::string& folder, const std::string& digest);

// Reads the record of the pack with this digest into p (a fresh one when
// there is none). A file that cannot be read as a record is moved aside,
// never overwritten or deleted, and named in one line in note; p is then
// fresh too. levels and path are the pack's as found now.
void load_progress(const std::string& folder, const std::string& digest, const std::string& path,
                   int levels, PackProgress& p, std::string& note);

// Every record in the folder, at most PROGRESS_FILES_MAX; a bad one is
// moved aside as load_progress does, one line each in notes.
std::vector<PackProgress> load_all_progress(const std::string& folder, std::vector<std::string>& notes);

// Writes p, merged under a lock with the record on disk, to a new file
// beside the old one, flushed and renamed over it, then flushes the
// folder. On return p holds the merged record. A failure is one line in
// error (notes, as load_progress's, may say what was moved aside) and
// leaves the old record as it was.
bool save_progress(const std::string& folder, PackProgress& p, std::string& error, std::string& note);

// Shared with the records of play (files/record_file.h), under the same
// rules. The lock of a pack's records, held until the descriptor is closed
// (-1, with error, when it cannot be taken).
int lock_pack_records(const std::string& folder, const std::string& digest, std::string& error);
// Writes text to a new file beside path, flushed and renamed over it, then
// flushes the folder; call with the pack's lock held. Returns 0, or the
// errno of the failure, path then as it was.
int write_file_whole(const std::string& folder, const std::string& path, const std::string& text);
// Moves a bad file to a name of its own beside it, never replacing one;
// returns that name, or empty when it could not.
std::string move_file_aside(const std::string& path);
// The folder and each missing one on the way, for this user alone.
bool make_state_folders(const std::string& folder, std::string& error);
