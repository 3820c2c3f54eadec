// velo-replay --verify: plays, for each level of a pack, a run that should
// clear it, and says per level whether the game cleared it.
//
// Each level is checked in this process by the replay library's proof
// check (replay/proof_check.h): a pack of that level alone, played from a
// fresh start of the game, as `velo-replay --pack` plays it from start-up.
#pragma once

#include <string>
#include <vector>

// A recording given on the command line is read no further than a pack.
constexpr size_t VERIFY_SCRIPT_BYTES_MAX = 2 * 1024 * 1024;

// Exit statuses besides 0 (every level cleared).
constexpr int VERIFY_NOT_CLEARED = 1;
constexpr int VERIFY_BAD_INPUT = 2;     // a bad pack, script or command line
constexpr int VERIFY_COULD_NOT_RUN = 3; // the game could not be played here

// Verifies pack_file with one script per level (scripts in level order), or
// with the proofs the pack carries when scripts is empty; the game's data
// is read from data_dir (empty: the current folder). Prints one JSON line
// per level on standard output and any fault as one line on standard
// error; returns the exit status.
int run_verify(const std::string& pack_file, const std::vector<std::string>& scripts,
               const std::string& data_dir);
