// What the editor page asks of the game's own code: the pack reader, so
// the page and the programs cannot disagree about a pack, and runs of the
// game on a pack, in the page's canvas, as the game plays. A test play
// skips the title's fixed waits (nothing of a run depends on their length),
// takes START at the title's first poll, and keeps every poll's buttons as
// an input script; that script replays natively to the same trace.
#include "game/program.h"
#include "platform/device.h"
#include "platform/quit.h"
#include "platform/startup.h"
#include "state/pack.h"
#include "state/sha256.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The recording in the replay script's form, one counted line a stretch.
struct Stretch {
    unsigned long count = 0;
    uint32_t buttons = 0;
};

// One play of a pack in the page. The edges are plain functions, so the
// play they serve is this one, the page's only.
struct PagePlay {
    // The pack being played; it must outlive the run.
    Pack pack;
    bool test_play = false;
    bool stop_asked = false;
    unsigned long polls = 0;
    unsigned long frames = 0;
    Stretch open_stretch;
    std::string script;
};

PagePlay play;
// The last answer of velo_page_read_pack, kept until the next.
std::string answer;

constexpr struct {
    int button;
    const char* name;
} BUTTON_NAMES[] = {
    {BTN_UP, "UP"}, {BTN_LEFT, "LEFT"}, {BTN_DOWN, "DOWN"},   {BTN_RIGHT, "RIGHT"},
    {BTN_START, "START"}, {BTN_SELECT, "SELECT"}, {BTN_L, "L"}, {BTN_R, "R"},
    {BTN_A, "A"}, {BTN_B, "B"}, {BTN_VOLUP, "VOLUP"}, {BTN_VOLDOWN, "VOLDOWN"},
};

void close_stretch()
{
    Stretch& open_stretch = play.open_stretch;
    if (open_stretch.count == 0)
        return;
    std::string line = open_stretch.count > 1 ? std::to_string(open_stretch.count) + " " : "";
    std::string names;
    for (const auto& b : BUTTON_NAMES)
        if (open_stretch.buttons & (1u << b.button))
            names += (names.empty() ? "" : " ") + std::string(b.name);
    play.script += line + (names.empty() ? "-" : names) + "\n";
    open_stretch = Stretch();
}

void record_poll(const uint8_t buttons[BTN_COUNT])
{
    uint32_t bits = 0;
    for (const auto& b : BUTTON_NAMES)
        if (buttons[b.button])
            bits |= 1u << b.button;
    if (play.open_stretch.count > 0 && play.open_stretch.buttons != bits)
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
    DEVICE_EDGES.frame_flipped(s);
}

// Only what the page shows: the set-up screen and the outcomes.
void page_trace(const TraceEvent& event)
{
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

} // extern "C"
