// What the editor page asks of the game's own code: the pack reader, so
// the page and the programs cannot disagree about a pack, and runs of the
// game on a pack, in the page's canvas, as the game plays. A test play
// skips the title's fixed waits (nothing of a run depends on their length),
// takes START at the title's first poll, and keeps every poll's buttons as
// an input script; that script replays natively to the same trace. A proof
// is checked as velo-replay --verify checks it: played on a pack of its
// level alone, with its buttons poll by poll, until the clear.
#include "game/program.h"
#include "platform/device.h"
#include "core/quit.h"
#include "platform/startup.h"
#include "page_keeping.h"
#include "replay/json.h"
#include "replay/pack_player.h"
#include "replay/pack_recorder.h"
#include "replay/proof_check.h"
#include "replay/recorder.h"
#include "replay/script.h"
#include "replay/trace.h"
#include "state/pack.h"
#include "state/sha256.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One play of a pack in the page. The hooks are plain functions, so the
// play they serve is this one, the page's only.
struct PagePlay {
    // The pack being played; it must outlive the run.
    Pack pack;
    bool test_play = false;
    bool stop_asked = false;
    unsigned long polls = 0;
    unsigned long frames = 0;
    // The recording, as velo-replay records.
    Recording recording;
    // The run's trace as velo-replay writes it, kept when the page asks.
    bool keep_trace = false;
    std::string trace;
    // A pack of the player's, played as velo-packs plays one, recorded
    // game by game there (page_keeping.cpp).
    bool kept = false;
};

PagePlay play;
bool trace_wanted = false;
// The last answer of velo_page_read_pack, kept until the next.
std::string answer;

EM_JS(void, tell_page, (const char* what, const char* name, unsigned long frame), {
    if (Module.onPlayEvent)
        Module.onPlayEvent(UTF8ToString(what), name ? UTF8ToString(name) : "", frame);
});

void page_poll(uint8_t buttons[BTN_COUNT])
{
    DEVICE_HOOKS.poll(buttons);
    if (play.test_play && play.polls == 0) {
        for (int i = 0; i < BTN_COUNT; ++i)
            buttons[i] = 0;
        buttons[BTN_START] = 1;
    }
    // As velo-replay records: what a script cannot name never reaches the
    // game, or its replay would differ.
    uint32_t held = 0;
    if (play.test_play)
        held = keep_nameable(buttons);
    else
        for (int i = 0; i < BTN_COUNT; ++i)
            held |= uint32_t(buttons[i] != 0) << i;
    ++play.polls;
    if (!play.stop_asked && !play.kept)
        record_poll(play.recording, held & script_nameable_buttons());
}

void page_delay(int ms)
{
    if (!(play.test_play && play.polls == 0))
        DEVICE_HOOKS.delay(ms);
}

void page_title_step_flipped()
{
    if (!(play.test_play && play.polls == 0))
        DEVICE_HOOKS.title_step_flipped();
}

void page_frame_flipped(const GameState& s)
{
    ++play.frames;
    if (play.keep_trace)
        append_frame_record(play.trace, play.frames, s);
    DEVICE_HOOKS.frame_flipped(s);
}

// The page hears of the set-up screen and the outcomes.
void page_trace(const TraceEvent& event)
{
    if (play.keep_trace)
        append_event_record(play.trace, event);
    const std::string ev = event.ev;
    if (ev != "setup" && ev != "banner")
        return;
    const char* name = event.fields[0].key && event.fields[0].text ? event.fields[0].text : nullptr;
    // The clear's poll is the proof's last: the script is closed there.
    if (play.test_play && ev == "banner" && name && std::string(name) == "PIC_LEVEL_CLEAR") {
        finish_recording(play.recording);
        play.stop_asked = true;
    }
    tell_page(event.ev, name, play.frames);
}

bool page_stopped()
{
    return play.stop_asked || quit_requested();
}

const RunHooks PAGE_HOOKS = {
    page_poll, page_delay, page_title_step_flipped, page_frame_flipped, page_trace, page_stopped,
};

// Hands the browser its turn during a long proof, so the page stays alive.
void let_page_breathe()
{
    emscripten_sleep(0);
}

} // namespace

extern "C" {

// Reads a pack strictly and answers in JSON: {"ok":true,"sha256":…,"text":…,
// "title":…,"author":…,"licence":…,"levels":[{"name","rows","proof"}]} or
// {"ok":false,"error":"NAME:LINE:COLUMN: what"}. "text" is the pack as the
// programs write it.
EMSCRIPTEN_KEEPALIVE const char* velo_page_read_pack(const char* bytes, int length, const char* name)
{
    Pack pack;
    std::string error;
    answer.clear();
    if (!read_pack(std::string(bytes, size_t(length)), name, pack, error)) {
        answer = "{\"ok\":false,\"error\":";
        append_json_string(answer, error);
        answer += "}";
        return answer.c_str();
    }
    const std::string text = write_pack(pack);
    answer = "{\"ok\":true,\"sha256\":\"" + sha256_hex(text) + "\",\"text\":";
    append_json_string(answer, text);
    answer += ",\"title\":";
    append_json_string(answer, pack.title);
    answer += ",\"author\":";
    append_json_string(answer, pack.author);
    answer += ",\"licence\":";
    append_json_string(answer, pack.licence);
    answer += ",\"levels\":[";
    for (size_t i = 0; i < pack.levels.size(); ++i) {
        const PackLevel& level = pack.levels[i];
        answer += i ? ",{\"name\":" : "{\"name\":";
        append_json_string(answer, level.name);
        answer += ",\"rows\":[";
        for (size_t r = 0; r < level.rows.size(); ++r) {
            answer += r ? "," : "";
            append_json_string(answer, level.rows[r]);
        }
        answer += "],\"proof\":[";
        for (size_t p = 0; p < level.proof.size(); ++p) {
            answer += p ? "," : "";
            append_json_string(answer, level.proof[p]);
        }
        answer += "]}";
    }
    answer += "]}";
    return answer.c_str();
}

// Plays a pack in the page's canvas until velo_page_stop (a test play
// stops by itself once its level is cleared). Returns 0 when played, 1 when
// the game could not start, 2 for a pack with a fault.
EMSCRIPTEN_KEEPALIVE int velo_page_play(const char* bytes, int length, int as_test_play)
{
    std::string error;
    play = PagePlay();
    if (!read_pack(std::string(bytes, size_t(length)), "pack", play.pack, error))
        return 2;
    play.test_play = as_test_play != 0;
    play.keep_trace = trace_wanted;
    start_recording_in_memory(play.recording);
    const int status = run_program(PAGE_HOOKS, &play.pack);
    finish_recording(play.recording);
    if (status == 0)
        shut_down_platform();
    return status;
}

// Plays a pack of the player's as velo-packs plays one, its progress and
// records kept through what the page handed in (page_keeping.cpp): the
// bytes as the browser keeps them, whose SHA-256 names its records.
// Returns as velo_page_play does.
EMSCRIPTEN_KEEPALIVE int velo_page_play_kept(const char* bytes, int length, int)
{
    std::string error;
    play = PagePlay();
    const std::string text(bytes, size_t(length));
    if (!read_pack(text, "pack", play.pack, error))
        return 2;
    play.kept = true;
    play.keep_trace = trace_wanted;
    const int status = run_pack_program(PAGE_HOOKS, play.pack, sha256_hex(text), page_kept_path(),
                                        page_keeping(), &pack_recorder(), &pack_player());
    if (status == 0)
        shut_down_platform();
    return status;
}

EMSCRIPTEN_KEEPALIVE void velo_page_stop()
{
    play.stop_asked = true;
}

// The last run's buttons as an input script, up to the clear in a test play.
EMSCRIPTEN_KEEPALIVE const char* velo_page_script()
{
    return play.recording.text.c_str();
}

// Whether the next plays keep their trace, for velo_page_trace (the tests).
EMSCRIPTEN_KEEPALIVE void velo_page_keep_trace(int keep)
{
    trace_wanted = keep != 0;
}

EMSCRIPTEN_KEEPALIVE const char* velo_page_trace()
{
    return play.trace.c_str();
}

// Plays the proof of level `index` of a pack on a pack of that level alone,
// silently and as fast as it goes, and answers as velo-replay --verify
// does: {"cleared":…,"frames":…,"end":"cleared|script_used_up|frame_limit|
// poll_limit|no_proof"} or {"error":"…"} for a proof that is no script.
EMSCRIPTEN_KEEPALIVE const char* velo_page_check_proof(const char* bytes, int length, int index)
{
    static std::string verdict;
    std::string error;
    Pack pack;
    if (!read_pack(std::string(bytes, size_t(length)), "pack", pack, error) || index < 0 ||
        size_t(index) >= pack.levels.size()) {
        verdict = "{\"error\":\"no such level\"}";
        return verdict.c_str();
    }
    const PackLevel& level = pack.levels[size_t(index)];
    if (level.proof.empty()) {
        verdict = "{\"cleared\":false,\"frames\":0,\"end\":\"no_proof\"}";
        return verdict.c_str();
    }
    std::string text;
    for (const std::string& line : level.proof)
        text += line + "\n";
    std::vector<ScriptRun> script;
    if (!parse_script(text, "proof", script, error)) {
        verdict = "{\"error\":";
        append_json_string(verdict, error);
        verdict += "}";
        return verdict.c_str();
    }
    const ProofVerdict checked = check_proof(pack, size_t(index), script, let_page_breathe);
    if (!checked.started || !checked.end[0]) {
        verdict = checked.started ? "{\"error\":\"the check was stopped\"}"
                                  : "{\"error\":\"the game could not start\"}";
        return verdict.c_str();
    }
    verdict = std::string("{\"cleared\":") + (checked.cleared ? "true" : "false") +
              ",\"frames\":" + std::to_string(checked.frames) + ",\"end\":\"" + checked.end + "\"}";
    return verdict.c_str();
}

} // extern "C"
