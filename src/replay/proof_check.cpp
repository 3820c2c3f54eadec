#include "replay/proof_check.h"

#include "game/program.h"
#include "core/quit.h"
#include "platform/startup.h"
#include "replay/script_cursor.h"
#include "state/state.h"

#include <cstring>

namespace {

// Frames, and polls, between two calls of the caller's breathe.
constexpr unsigned long PROOF_FRAMES_BETWEEN_BREATHS = 400;
constexpr unsigned long PROOF_POLLS_BETWEEN_BREATHS = 4000;

struct ProofRun {
    ScriptCursor cursor;
    void (*breathe)() = nullptr;
    unsigned long polls = 0;
    ProofVerdict verdict;
    // A record's whole game plays on past its clears, to the script's end.
    bool whole_game = false;
    unsigned long frames_max = PROOF_FRAMES_MAX;
    unsigned long polls_max = PROOF_POLLS_MAX;
    unsigned long title_steps = 0;
    unsigned long title_steps_max = PROOF_TITLE_STEPS_MAX;
    int best_score = 0;
};

// The hooks are plain functions; this is the check they serve.
ProofRun proof_run;

bool decided()
{
    return proof_run.verdict.end[0] != '\0';
}

void proof_poll(uint8_t buttons[BTN_COUNT])
{
    std::memset(buttons, 0, BTN_COUNT);
    if (decided())
        return;
    if (++proof_run.polls > proof_run.polls_max) {
        proof_run.verdict.end = "poll_limit";
        return;
    }
    if (proof_run.breathe && proof_run.polls % PROOF_POLLS_BETWEEN_BREATHS == 0)
        proof_run.breathe();
    if (!next_script_poll(proof_run.cursor, buttons))
        proof_run.verdict.end = "script_used_up";
}

void proof_frame_flipped(const GameState& s)
{
    if (decided())
        return;
    if (s.score > proof_run.best_score)
        proof_run.best_score = s.score;
    if (++proof_run.verdict.frames > proof_run.frames_max) {
        proof_run.verdict.frames = proof_run.frames_max;
        proof_run.verdict.end = "frame_limit";
        return;
    }
    if (proof_run.breathe && proof_run.verdict.frames % PROOF_FRAMES_BETWEEN_BREATHS == 0)
        proof_run.breathe();
}

// The title is a wait for a button too, but a costly one.
void proof_title_step()
{
    if (!decided() && ++proof_run.title_steps > proof_run.title_steps_max)
        proof_run.verdict.end = "poll_limit";
}

// On a pack of one level the ending follows the clear at once; either says it.
void proof_trace(const TraceEvent& event)
{
    if (decided() || proof_run.whole_game || std::strcmp(event.ev, "banner") != 0 ||
        !event.fields[0].text)
        return;
    const char* name = event.fields[0].text;
    if (std::strcmp(name, "PIC_LEVEL_CLEAR") == 0 || std::strcmp(name, "PIC_ENDING") == 0) {
        proof_run.verdict.cleared = true;
        proof_run.verdict.end = "cleared";
    }
}

bool proof_stopped()
{
    return decided() || quit_requested();
}

// Delays pass at once, and title steps are only counted: nothing of a run
// depends on them.
const RunHooks PROOF_HOOKS = {
    proof_poll, nullptr, proof_title_step, proof_frame_flipped, proof_trace, proof_stopped,
};

} // namespace

ProofVerdict check_proof(const Pack& pack, size_t index, const std::vector<ScriptRun>& script,
                         void (*breathe)())
{
    Pack alone{pack.title, pack.author, pack.licence, {pack.levels[index]}};
    alone.levels[0].proof.clear();
    proof_run = ProofRun();
    proof_run.cursor.script = script;
    proof_run.breathe = breathe;
    if (run_program(PROOF_HOOKS, &alone) != 0)
        return ProofVerdict();
    shut_down_platform();
    ProofVerdict verdict = proof_run.verdict;
    verdict.started = true;
    return verdict;
}

RecordVerdict check_record_score(const Pack& pack, size_t start, const std::vector<ScriptRun>& script)
{
    proof_run = ProofRun();
    proof_run.cursor.script = script;
    proof_run.whole_game = true;
    proof_run.frames_max = RECORD_GAME_FRAMES_MAX;
    proof_run.polls_max = 10 * RECORD_GAME_FRAMES_MAX;
    proof_run.title_steps_max = RECORD_GAME_FRAMES_MAX;
    RecordVerdict verdict;
    if (run_program(PROOF_HOOKS, &pack, int(start)) != 0)
        return verdict;
    shut_down_platform();
    verdict.started = true;
    verdict.end = proof_run.verdict.end;
    verdict.frames = proof_run.verdict.frames;
    verdict.best_score = proof_run.best_score;
    return verdict;
}
