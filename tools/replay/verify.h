// velo-replay --verify: plays, for each level of a pack, a run that should
// clear it, and says per level whether the game cleared it.
//
// Each level is played by a child velo-replay of its own, on a one-level
// pack written to a private folder: the game's statics and the C library's
// rand sequence only start fresh in a fresh process, and the child is the
// very `velo-replay --pack` run anyone can repeat by hand.
#pragma once

#include <string>
#include <vector>

// Frames one proof may play; far more than any level needs (over half an
// hour of play), so a proof whose counts never end is stopped.
constexpr unsigned long VERIFY_FRAMES_MAX = 200000;
// A recording given on the command line is read no further than a pack.
constexpr size_t VERIFY_SCRIPT_BYTES_MAX = 2 * 1024 * 1024;
// A child that has not finished after this long is stopped, whatever the
// machine's load: it is a fault of the run, not a verdict on the proof.
constexpr int VERIFY_CHILD_SECONDS_MAX = 600;

// Exit statuses besides 0 (every level cleared).
constexpr int VERIFY_NOT_CLEARED = 1;
constexpr int VERIFY_BAD_INPUT = 2;   // a bad pack, script or command line
constexpr int VERIFY_COULD_NOT_RUN = 3; // the game could not be played here

// Verifies pack_file with one script per level (scripts in level order), or
// with the proofs the pack carries when scripts is empty. data_dir is passed
// to each child as --data (empty: none). Prints one JSON line per level on
// standard output and any fault as one line on standard error; returns the
// exit status.
int run_verify(const std::string& pack_file, const std::vector<std::string>& scripts,
               const std::string& data_dir);
