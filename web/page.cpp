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
#include "platform/quit.h"
#include "platform/random.h"
#include "platform/startup.h"
#include "state/pack.h"
#include "state/sha256.h"
#include "replay/script.h"
#include "replay/trace.h"
#include "verify.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One play of a pack in the page. The edges are plain functions, so the
// play they serve is this one, the page's only.
struct PagePlay {
    // The pack being played; it must outlive the run.
    Pack pack;
    bool test_play = false;
    bool stop_asked = false;
    unsigned long polls = 0;
    unsigned long frames = 0;
    // The recording, one counted line a stretch, as velo-replay records.
    ScriptStretch open_stretch = {0, 0};
    std::string script;
    // The run's trace as velo-replay writes it, kept when the page asks.
    bool keep_trace = false;
    std::string trace;
};

// A proof played as velo-replay --verify plays it.
struct ProofCheck {
    std::vector<ScriptStretch> script;
    size_t stretch = 0;
    uint32_t used = 0;
    bool used_up = false;
    bool cleared = false;
    unsigned long frames = 0;
    unsigned long polls = 0;
};

// Frames, and polls, between the check's hand-backs to the browser, so a
// long proof leaves the page alive.
constexpr unsigned long CHECK_FRAMES_BETWEEN_YIELDS = 400;
constexpr unsigned long CHECK_POLLS_BETWEEN_YIELDS = 4000;
// The waits for a button poll with no frame at all: a proof that holds the
// game in one (after a game over) meets this in place of the frame limit.
// velo-replay --verify stops such a child after VERIFY_CHILD_SECONDS_MAX.
constexpr unsigned long CHECK_POLLS_MAX = 10 * VERIFY_FRAMES_MAX;

PagePlay play;
ProofCheck check;
bool trace_wanted = false;
// The last answer of velo_page_read_pack, kept until the next.
std::string answer;

void close_stretch()
{
    if (play.open_stretch.count == 0)
        return;
    play.script += format_stretch(play.open_stretch) + "\n";
    play.open_stretch = {0, 0};
}

void record_poll(const uint8_t buttons[BTN_COUNT])
{
    uint32_t bits = 0;
    for (int i = 0; i < BTN_COUNT; ++i)
        if (buttons[i])
            bits |= 1u << i;
    bits &= script_nameable_buttons();
    if (play.open_stretch.count > 0 &&
        (play.open_stretch.buttons != bits || play.open_stretch.count == SCRIPT_COUNT_MAX))
        close_stretch();
    play.open_stretch.buttons = bits;
    ++play.open_stretch.count;
}

EM_JS(void, tell_page, (const char* what, const char* name, unsigned long frame), {
    if (Module.onPlayEvent) Module.onPlayEvent(UTF8ToString(what), name ? UTF8ToString(name) : "", frame);
});

void page_poll(uint8_t buttons[BTN_COUNT])
{
    DEVICE_EDGES.poll(buttons);
    if (play.test_play && play.polls == 0) {
        for (int i = 0; i < BTN_COUNT; ++i)
            buttons[i] = 0;
        buttons[BTN_START] = 1;
    }
    // As velo-replay records: what a script cannot name never reaches the
    // game, or its replay would differ.
    if (play.test_play)
        for (int i = 0; i < BTN_COUNT; ++i)
            buttons[i] = uint8_t(buttons[i] && (script_nameable_buttons() >> i & 1));
    ++play.polls;
    if (!play.stop_asked)
        record_poll(buttons);
}

void page_pause(int ms)
{
    if (!(play.test_play && play.polls == 0))
        DEVICE_EDGES.pause(ms);
}

void page_title_step_flipped()
{
    if (!(play.test_play && play.polls == 0))
        DEVICE_EDGES.title_step_flipped();
}

void page_frame_flipped(const GameState& s)
{
    ++play.frames;
    if (play.keep_trace)
        append_frame_record(play.trace, play.frames, s);
    DEVICE_EDGES.frame_flipped(s);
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
        close_stretch();
        play.stop_asked = true;
    }
    tell_page(event.ev, name, play.frames);
}

bool page_stopped()
{
    return play.stop_asked || quit_requested();
}

const PlatformEdges PAGE_EDGES = {
    page_poll, page_pause, page_title_step_flipped, page_frame_flipped, page_trace, page_stopped,
};

bool check_stopped()
{
    return check.used_up || check.cleared || check.frames >= VERIFY_FRAMES_MAX ||
           check.polls >= CHECK_POLLS_MAX || quit_requested();
}

void check_poll(uint8_t buttons[BTN_COUNT])
{
    for (int i = 0; i < BTN_COUNT; ++i)
        buttons[i] = 0;
    if (check_stopped())
        return;
    if (++check.polls % CHECK_POLLS_BETWEEN_YIELDS == 0)
        emscripten_sleep(0);
    while (check.stretch < check.script.size() && check.used == check.script[check.stretch].count) {
        ++check.stretch;
        check.used = 0;
    }
    if (check.stretch == check.script.size()) {
        check.used_up = true;
        return;
    }
    ++check.used;
    for (int i = 0; i < BTN_COUNT; ++i)
        buttons[i] = uint8_t(check.script[check.stretch].buttons >> i & 1);
}

void check_pause(int) {}

void check_title_step_flipped() {}

void check_frame_flipped(const GameState&)
{
    ++check.frames;
    if (check.frames % CHECK_FRAMES_BETWEEN_YIELDS == 0)
        emscripten_sleep(0);
}

// A level of one: the ending follows its clear at once, and either says it.
void check_trace(const TraceEvent& event)
{
    if (std::string(event.ev) != "banner" || !event.fields[0].text)
        return;
    const std::string name = event.fields[0].text;
    if (name == "PIC_LEVEL_CLEAR" || name == "PIC_ENDING")
        check.cleared = true;
}

const PlatformEdges CHECK_EDGES = {
    check_poll, check_pause, check_title_step_flipped, check_frame_flipped, check_trace, check_stopped,
};

void json_string(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    out += '"';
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
        json_string(answer, error);
        answer += "}";
        return answer.c_str();
    }
    const std::string text = write_pack(pack);
    answer = "{\"ok\":true,\"sha256\":\"" + sha256_hex(text) + "\",\"text\":";
    json_string(answer, text);
    answer += ",\"title\":";
    json_string(answer, pack.title);
    answer += ",\"author\":";
    json_string(answer, pack.author);
    answer += ",\"licence\":";
    json_string(answer, pack.licence);
    answer += ",\"levels\":[";
    for (size_t i = 0; i < pack.levels.size(); ++i) {
        const PackLevel& level = pack.levels[i];
        answer += i ? ",{\"name\":" : "{\"name\":";
        json_string(answer, level.name);
        answer += ",\"rows\":[";
        for (size_t r = 0; r < level.rows.size(); ++r) {
            answer += r ? "," : "";
            json_string(answer, level.rows[r]);
        }
        answer += "],\"proof\":[";
        for (size_t p = 0; p < level.proof.size(); ++p) {
            answer += p ? "," : "";
            json_string(answer, level.proof[p]);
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
    restart_game_rand(1);
    const int status = run_program(PAGE_EDGES, &play.pack);
    close_stretch();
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
    return play.script.c_str();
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
    PackLevel level = pack.levels[size_t(index)];
    if (level.proof.empty()) {
        verdict = "{\"cleared\":false,\"frames\":0,\"end\":\"no_proof\"}";
        return verdict.c_str();
    }
    std::string text;
    for (const std::string& line : level.proof)
        text += line + "\n";
    check = ProofCheck();
    if (!parse_script(text, "proof", check.script, error)) {
        verdict = "{\"error\":";
        json_string(verdict, error);
        verdict += "}";
        return verdict.c_str();
    }
    pack.levels = {level};
    restart_game_rand(1);
    const int status = run_program(CHECK_EDGES, &pack);
    if (status == 0)
        shut_down_platform();
    const char* end = check.cleared                     ? "cleared"
                      : check.used_up                   ? "script_used_up"
                      : check.frames >= VERIFY_FRAMES_MAX ? "frame_limit"
                                                          : "poll_limit";
    verdict = std::string("{\"cleared\":") + (check.cleared ? "true" : "false") +
              ",\"frames\":" + std::to_string(check.frames) + ",\"end\":\"" + end + "\"}";
    if (status != 0)
        verdict = "{\"error\":\"the game could not start\"}";
    return verdict.c_str();
}

} // extern "C"
