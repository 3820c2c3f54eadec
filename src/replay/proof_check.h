// The one check of a proof, for velo-replay --verify and the page alike:
// the script played on a pack of its level alone, from a fresh start of the
// game, until the game shows the clear, the script is used up or a limit
// is met.
#pragma once

#include "replay/script.h"
#include "state/pack.h"

#include <cstddef>
#include <vector>

// Frames one proof may play; far more than any level needs (over half an
// hour of play), so a proof whose counts never end is stopped.
constexpr unsigned long PROOF_FRAMES_MAX = 200000;
// Polls one proof may play: a proof that holds the game in a wait for a
// button (after a game over), where no frame passes, meets this instead.
constexpr unsigned long PROOF_POLLS_MAX = 10 * PROOF_FRAMES_MAX;
// Steps of the title one proof may show: each draws the title afresh, so a
// proof that never presses START meets this long before the poll limit.
constexpr unsigned long PROOF_TITLE_STEPS_MAX = PROOF_FRAMES_MAX;

struct ProofVerdict {
    bool started = false; // false: the game could not start here, no verdict
    bool cleared = false;
    unsigned long frames = 0; // up to the clear, or to where the run ended
    // cleared, script_used_up, frame_limit or poll_limit; empty when the
    // run was stopped otherwise (a quit request)
    const char* end = "";
};

// Plays `script` on level `index` of `pack` (its title, author and licence,
// that level alone, no proof), silently and as fast as it goes, then shuts
// the devices down. `breathe`, when set, is called every few hundred frames
// and few thousand polls: the page hands the browser its turn there.
ProofVerdict check_proof(const Pack& pack, size_t index, const std::vector<ScriptRun>& script,
                         void (*breathe)() = nullptr);

// Frames a record's whole game may play: ten proofs' worth.
constexpr unsigned long RECORD_GAME_FRAMES_MAX = 10 * PROOF_FRAMES_MAX;

struct RecordVerdict {
    bool started = false; // false: the game could not start here
    int best_score = 0;   // the highest score of any frame
    unsigned long frames = 0;
    const char* end = ""; // script_used_up, frame_limit or poll_limit
};

// Plays a record's script on the whole pack, every game from level
// `start` (0 the first) as velo-packs starts it, to the script's end, and
// shuts the devices down. Its clears are checked by check_proof.
RecordVerdict check_record_score(const Pack& pack, size_t start, const std::vector<ScriptRun>& script);
