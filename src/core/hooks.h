// The run hooks that differ between the game and the replay tool:
// how buttons are polled, how fixed delays pass, how flips are paced, what
// is traced, and when the run stops. One table is chosen at start-up; the
// game code calls only the functions below, never the table's entries
// directly.
#pragma once

#include "core/buttons.h"

#include <cstdint>

// Only passed through, to the replay tool's frame record.
struct GameState;

// One named value of a trace event: a string when `text` is set, else a number.
struct TraceField {
    const char* key;
    const char* text;
    int64_t number;
};

constexpr int TRACE_FIELDS_MAX = 4;

// Something the game did, as the replay tool's trace records it: the
// record's name and its few fields (unused ones have no key).
struct TraceEvent {
    const char* ev;
    TraceField fields[TRACE_FIELDS_MAX];
};

inline TraceField trace_text(const char* key, const char* text)
{
    return {key, text, 0};
}
inline TraceField trace_number(const char* key, int64_t number)
{
    return {key, nullptr, number};
}

struct RunHooks {
    // Fills one snapshot of every button (1 pressed, 0 released).
    void (*poll)(uint8_t buttons[BTN_COUNT]);
    // Waits a fixed delay of the game (intro, set-up, banners); every
    // delay is also traced.
    void (*delay)(int ms);
    // After every flip of a title animation step or sway pass.
    void (*title_step_flipped)();
    // After the flip that ends every play frame, before its poll.
    void (*frame_flipped)(const GameState& s);
    // Null in the game: only the replay tool keeps a trace.
    void (*trace)(const TraceEvent& event);
    // True once the run must end: a script used up, a window closed, a quit
    // signal. Each table decides from which hook on it holds; once it does,
    // polls find nothing held and delays and paces return at once.
    bool (*stopped)();
};

// Chosen by run_program at the start of every run.
extern const RunHooks* run_hooks;

void hook_delay(int ms);
void hook_title_step_flipped();
void hook_frame_flipped(const GameState& s);
void trace(const TraceEvent& event);
// Read by every loop of the game after each poll, delay and title step: once
// true, the loops return, up to run_program, and nothing more is shown,
// played or traced. Never true when the hooks have no `stopped`.
bool stop_requested();
