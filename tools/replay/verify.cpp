/*
 * Plays each level of a pack with a given script or the level's own proof, and prints one JSON
 * line per level with the verdict. All input is loaded and parsed first, so a bad script is
 * reported before any level is played. Only then are the SDL drivers and the working directory
 * set, and the levels run in pack order. A level that isn't cleared lets the rest go on, but a run
 * that can't be carried out ends the whole check.
 */
#include "verify.h"

#include "replay/json.h"
#include "replay/pack_run.h"
#include "replay/proof_check.h"
#include "replay/script.h"
#include "state/pack.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Lines in a pack before its first level: the format line, title, author,
// licence and level count; and of a level before its proof: the blank line,
// level: and the rows.
constexpr int VERIFY_PACK_HEAD_LINES = 5;
// One blank line, one level: line and MAP_ROWS rows.
constexpr int VERIFY_LEVEL_HEAD_LINES = 2 + MAP_ROWS;

// Reading stops as soon as the text passes the limit, so an endless input costs at most one chunk
// more than that. Text of exactly the limit is accepted. On failure, error names the path and the
// reason.
bool read_bounded(const std::string& path, std::string& text, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    text.clear();
    char chunk[65536];
    size_t got;
    while (text.size() <= VERIFY_SCRIPT_BYTES_MAX &&
           (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    // The stream's state and errno are taken before fclose, which ends the one and may change the
    // other.
    const bool failed = std::ferror(file) != 0;
    const int read_errno = errno;
    std::fclose(file);
    if (failed) {
        error = path + ": cannot read: " + std::strerror(read_errno);
        return false;
    }
    if (text.size() > VERIFY_SCRIPT_BYTES_MAX) {
        error = path + ": over " + std::to_string(VERIFY_SCRIPT_BYTES_MAX) + " bytes";
        return false;
    }
    return true;
}

// The line of the pack file that holds level `index`'s first proof line.
int proof_first_line(const Pack& pack, size_t index)
{
    int line = VERIFY_PACK_HEAD_LINES;
    for (size_t i = 0; i < index; ++i) {
        const PackLevel& level = pack.levels[i];
        line += VERIFY_LEVEL_HEAD_LINES;
        // A level with a proof takes one line more than the proof itself, for the line that opens
        // it; a level without one adds neither.
        if (!level.proof.empty())
            line += 1 + int(level.proof.size());
    }
    // One of the 2 is the line that opens the proof, the other steps from lines passed to the next
    // line's number. For level 0 with R map rows this gives 5 + (2 + R) + 2 = R + 9.
    return line + VERIFY_LEVEL_HEAD_LINES + 2;
}

std::string proof_text(const PackLevel& level)
{
    std::string text;
    for (const std::string& line : level.proof)
        text += line + "\n";
    return text;
}

int bad_input(const std::string& message)
{
    std::fprintf(stderr, "velo-replay: %s\n", message.c_str());
    return VERIFY_BAD_INPUT;
}

} // namespace

// Returns 0 when every level was cleared and VERIFY_NOT_CLEARED when at least one wasn't. Faults
// in the pack or scripts give VERIFY_BAD_INPUT, and a run that couldn't be made gives
// VERIFY_COULD_NOT_RUN.
int run_verify(const std::string& pack_file, const std::vector<std::string>& scripts,
               const std::string& data_dir)
{
    RunPack run_pack;
    std::string error;
    if (!load_run_pack(pack_file, run_pack, error))
        return bad_input(error);
    const Pack& pack = run_pack.pack;
    // Scripts are matched to levels by index, so the counts must agree; an empty list selects the
    // pack's proofs.
    if (!scripts.empty() && scripts.size() != pack.levels.size())
        return bad_input(pack_file + " has " + std::to_string(pack.levels.size()) + " levels but " +
                         std::to_string(scripts.size()) +
                         " scripts were given (one per level, or none to play its proofs)");

    // Every script is read and checked before anything is played.
    std::vector<std::vector<ScriptRun>> runs(pack.levels.size());
    for (size_t i = 0; i < pack.levels.size(); ++i) {
        if (!scripts.empty()) {
            std::string text;
            if (!read_bounded(scripts[i], text, error))
                return bad_input(error);
            if (!parse_script(text, scripts[i], runs[i], error))
                return bad_input(error);
            continue;
        }
        // The level's runs stay empty here; the loop that plays the levels reports it as no_proof
        // instead of playing it.
        if (pack.levels[i].proof.empty())
            continue;
        // Blank lines ahead make the messages count the pack file's lines.
        const std::string placed = std::string(size_t(proof_first_line(pack, i) - 1), '\n') +
                                   proof_text(pack.levels[i]);
        if (!parse_script(placed, pack_file, runs[i], error))
            return bad_input(error + " (level " + std::to_string(i + 1) + "'s proof)");
    }

    // The runs never open a window or a sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The last argument, 1, replaces a value already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Done after the pack and scripts are read, so their relative paths are resolved from the
    // directory the tool was started in.
    if (!data_dir.empty() && chdir(data_dir.c_str()) != 0) {
        std::fprintf(stderr, "velo-replay: cannot enter %s: %s\n", data_dir.c_str(),
                     std::strerror(errno));
        return VERIFY_COULD_NOT_RUN;
    }

    int status = 0;
    for (size_t i = 0; i < pack.levels.size(); ++i) {
        const PackLevel& level = pack.levels[i];
        ProofVerdict verdict;
        std::string fault;
        if (scripts.empty() && level.proof.empty()) {
            verdict.end = "no_proof";
        } else {
            verdict = check_proof(pack, i, runs[i]);
            // A failed start is tested first; an empty end is read as a quit request only for a
            // run that did start.
            fault = !verdict.started  ? "the game's start-up failed"
                    : !verdict.end[0] ? "the run was stopped by a quit request"
                                      : "";
        }
        if (!fault.empty()) {
            std::fprintf(stderr, "velo-replay: level %zu ('%s'): %s\n", i + 1, level.name.c_str(),
                         fault.c_str());
            // Lines already printed for earlier levels stand, as each was flushed when written.
            return VERIFY_COULD_NOT_RUN;
        }
        std::string name;
        // The name is the pack's own text, so it is put through the JSON writer, which also
        // supplies the quotes missing from the format below.
        append_json_string(name, level.name);
        std::printf("{\"level\":%zu,\"name\":%s,\"cleared\":%s,\"frames\":%lu,\"end\":\"%s\","
                    "\"sha256\":\"%s\"}\n",
                    i + 1, name.c_str(), verdict.cleared ? "true" : "false", verdict.frames, verdict.end,
                    run_pack.sha256.c_str());
        std::fflush(stdout);
        // The status is only ever raised here, so a later cleared level doesn't hide an earlier
        // one that wasn't.
        if (!verdict.cleared)
            status = VERIFY_NOT_CLEARED;
    }
    return status;
}
