// Small fixture maps and a button/sound seam for the rule tests.
#pragma once

#include "platform/button_poll.h"
#include "core/hooks.h"
#include "core/random.h"
#include "rules/happenings.h"
#include "state/state.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace fixture {

// Writes rows of text into the map with their top-left cell at (col0, row0):
// '.' is TILE_EMPTY, a digit is that tile code. Cells past the edge are dropped.
inline void place_rows(GameState& s, int col0, int row0, const std::vector<std::string>& rows)
{
    int row = row0;
    for (const std::string& text : rows) {
        for (int i = 0; i < static_cast<int>(text.size()); ++i) {
            int col = col0 + i;
            if (col < 0 || col >= MAP_COLS || row < 0 || row >= MAP_ROWS)
                continue;
            char c = text[i];
            s.tile_map[cell_index(col, row)] = c == '.' ? TILE_EMPTY : static_cast<uint8_t>(c - '0');
        }
        ++row;
    }
}

// A map of `fill` everywhere but the given rows; the timers of any holes are
// started at 1 so the map keeps the hole invariant.
inline GameState make_state(uint8_t fill, int col0, int row0, const std::vector<std::string>& rows)
{
    GameState s;
    std::memset(s.tile_map, fill, sizeof s.tile_map);
    place_rows(s, col0, row0, rows);
    for (int i = 0; i < MAP_CELLS; ++i)
        s.dig_timer[i] = s.tile_map[i] == TILE_HOLE ? 1 : 0;
    return s;
}

inline uint8_t tile(const GameState& s, int col, int row)
{
    return s.tile_map[cell_index(col, row)];
}

inline uint8_t held_buttons[BTN_COUNT];
// States for the next polls to fetch, in order; each stays held after.
inline std::deque<std::vector<int>> queued_polls;
inline std::vector<std::string> effects_played;
// Every trace event, as its name and its fields' values: "banner PIC_CAUGHT".
inline std::vector<std::string> traced;

inline void set_held(const std::vector<int>& buttons)
{
    std::memset(held_buttons, 0, sizeof held_buttons);
    for (int b : buttons)
        held_buttons[b] = 1;
}

inline void poll_held(uint8_t buttons[BTN_COUNT])
{
    if (!queued_polls.empty()) {
        set_held(queued_polls.front());
        queued_polls.pop_front();
    }
    std::memcpy(buttons, held_buttons, BTN_COUNT);
}

inline void record_event(const TraceEvent& event)
{
    std::string text = event.ev;
    for (const TraceField& f : event.fields)
        if (f.key)
            text += " " + (f.text ? std::string(f.text) : std::to_string(f.number));
    traced.push_back(text);
    if (std::string(event.ev) == "sfx")
        effects_played.push_back(event.fields[0].text);
}

inline RunHooks make_test_hooks()
{
    RunHooks e{};
    e.poll = poll_held;
    e.trace = record_event;
    return e;
}

inline const RunHooks TEST_HOOKS = make_test_hooks();

// Installs the test hooks for one test: buttons come from `hold` or
// `script`, effects and every trace event are recorded; the previous hooks
// come back after.
struct TestHooks {
    const RunHooks* previous = run_hooks;
    // What the last poll found, for the rule under test to read.
    Buttons held;

    TestHooks()
    {
        run_hooks = &TEST_HOOKS;
        effects_played.clear();
        traced.clear();
        hold({});
    }
    ~TestHooks()
    {
        hold({});
        run_hooks = previous;
    }
    TestHooks(const TestHooks&) = delete;
    TestHooks& operator=(const TestHooks&) = delete;

    // The buttons the next rule reads, as the end-of-frame poll would fetch them.
    void hold(const std::vector<int>& buttons)
    {
        queued_polls.clear();
        set_held(buttons);
        held = poll_buttons();
    }

    // The buttons now, then what each poll after fetches; the last state
    // stays held once they are used up.
    void script(const std::vector<std::vector<int>>& polls)
    {
        hold(polls.empty() ? std::vector<int>() : polls.front());
        if (polls.size() > 1)
            queued_polls.assign(polls.begin() + 1, polls.end());
    }
};

// What the rules said, one line a record in their order: "hole_dug 10 11",
// "gold_taken 10 10", "guard_nudged 8 5 sprite 10".
inline std::vector<std::string> told(const Happenings& said)
{
    static const char* const NAMES[] = {"hole_dug", "gold_taken", "guard_nudged"};
    std::vector<std::string> lines;
    for (int i = 0; i < said.count; ++i) {
        const Happening& h = said.list[i];
        std::string line = std::string(NAMES[h.kind]) + " " + std::to_string(h.col) + " " +
                           std::to_string(h.row);
        if (h.kind == HAPPENED_GUARD_NUDGED)
            line += " sprite " + std::to_string(h.sprite);
        lines.push_back(line);
    }
    return lines;
}

using Told = std::vector<std::string>;

// The first draws of the random sequence that srand(seed) starts.
inline std::vector<int> draws_after_seed(unsigned seed, int count)
{
    restart_game_rand(seed);
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(game_rand());
    restart_game_rand(seed);
    return out;
}

} // namespace fixture
