/*
 * Replays a record of play and judges whether its recording bears out the claim it carries. The
 * pack, the claim and the script are read first, and the claim must name this very pack and a
 * level it has before anything is played. The claim's kind then chooses the check: a clear goes to
 * check_proof and is judged by its frames, anything else goes to check_record_score and is judged
 * by its score. Each way out maps to one exit status, so a refused claim stays distinct from
 * unreadable input and from a run that could not be made.
 */
#include "confirm.h"

#include "files/record_file.h"
#include "replay/pack_run.h"
#include "replay/proof_check.h"
#include "replay/script.h"
#include "state/progress.h"
#include "state/record.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

int say_fault(int status, const std::string& message)
{
    std::fprintf(stderr, "velo-replay: %s\n", message.c_str());
    return status;
}

} // namespace

int run_confirm(const std::string& pack_file, const std::string& record_file,
                const std::string& data_dir)
{
    RunPack run_pack;
    std::string error, text;
    if (!load_run_pack(pack_file, run_pack, error))
        return say_fault(CONFIRM_BAD_INPUT, error);
    RecordClaim claim;
    if (!read_record_file(record_file, text, claim, error))
        return say_fault(CONFIRM_BAD_INPUT, error);
    std::vector<ScriptRun> script;
    if (!parse_script(text, record_file, script, error))
        return say_fault(CONFIRM_BAD_INPUT, error);
    const std::string claimed = record_claim_text(claim);
    // Compared before any play: the same buttons on another pack would say nothing about this
    // claim. The message shows just the first 12 characters of each digest, but the whole digests
    // are compared.
    if (claim.digest != run_pack.sha256)
        return say_fault(CONFIRM_REFUSED, record_file + ": refused: it claims " + claimed + " on pack " +
                                              claim.digest.substr(0, 12) + "…, not on this one (" +
                                              run_pack.sha256.substr(0, 12) + "…)");
    const size_t levels = run_pack.pack.levels.size();
    if (size_t(claim.start_level) > levels)
        return say_fault(CONFIRM_REFUSED, record_file + ": refused: it starts at level " +
                                              std::to_string(claim.start_level) + ", the pack has " +
                                              std::to_string(levels));

    // The 1 overrides drivers already set in the environment, so no window or sound device is
    // opened whatever the caller has exported.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Entered only now, after the pack and the record are read, because their relative paths are
    // meant from where the tool was started.
    if (!data_dir.empty() && chdir(data_dir.c_str()) != 0)
        return say_fault(CONFIRM_COULD_NOT_RUN,
                         "cannot enter " + data_dir + ": " + std::strerror(errno));
    // Claims count levels from 1, the pack's vector from 0: a claim on level 3 plays index 2.
    const size_t start = size_t(claim.start_level - 1);
    std::string reached;
    bool confirmed = false;
    if (claim.clear) {
        // A clear is its level's proof: played as --verify plays one.
        const ProofVerdict verdict = check_proof(run_pack.pack, start, script);
        // An empty end means the run gave no result to judge, so the record is neither confirmed
        // nor refused.
        if (!verdict.started || !verdict.end[0])
            return say_fault(CONFIRM_COULD_NOT_RUN, record_file + ": the run could not be made");
        // The frame count must match exactly: a clear claimed in 900 frames is refused if the
        // recording clears in 899 as well as in 901.
        confirmed = verdict.cleared && verdict.frames == claim.frames;
        reached = verdict.cleared ? "clears it in " + score_with_commas(int(verdict.frames)) + " frames"
                                  : "does not clear it (" + std::string(verdict.end) + ")";
    } else {
        const RecordVerdict verdict = check_record_score(run_pack.pack, start, script);
        if (!verdict.started || !verdict.end[0])
            return say_fault(CONFIRM_COULD_NOT_RUN, record_file + ": the run could not be made");
        // Both must hold: the exact score, and a run that lasted until the script was used up. A
        // recording that scores more than it claims is refused too.
        confirmed = verdict.best_score == claim.score && std::strcmp(verdict.end, "script_used_up") == 0;
        reached = "reaches " + score_with_commas(verdict.best_score) +
                  (std::strcmp(verdict.end, "script_used_up") == 0
                       ? ""
                       : " (" + std::string(verdict.end) + ")");
    }
    if (!confirmed)
        return say_fault(CONFIRM_REFUSED,
                         record_file + ": refused: it claims " + claimed + "; its recording " + reached);
    std::printf("%s: confirmed: %s\n", record_file.c_str(), claimed.c_str());
    // The line may still sit in the buffer, so a failed flush turns a confirmed record into a
    // failure rather than reporting success nobody could read.
    return std::fflush(stdout) == 0 ? 0 : CONFIRM_COULD_NOT_RUN;
}
