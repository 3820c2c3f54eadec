#include "live_edges.h"

#include "platform/device.h"
#include "platform/quit.h"
#include "trace.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Pauses are waited in slices this long, so that a close cuts them short.
constexpr int PAUSE_SLICE_MS = 20;
// The game calls an edge at least every 50 ms while it runs; quiet for this
// long, it is held in the device's own pause, where no poll will come.
constexpr auto HELD_AFTER = std::chrono::milliseconds(250);

struct LiveRun {
    ReplaySession* run = nullptr;
    Recording* rec = nullptr;
    const PlatformEdges* replay = nullptr;
    bool close_taken = false;
    bool end_requested = false;
    bool pacing_a_frame = false; // between a play frame's flip and its poll
    Clock::time_point last_edge;
};

LiveRun live;

// A close while the game runs ends it at the next poll, through the run's
// own end, which shuts the devices down in their safe order. A close while
// it is held in a pause (no poll to come until the player resumes) ends the
// program now, through the device's own path, with a recording finished
// first, so it has every poll. Held between a frame and its poll, the trace
// is whole with its end record; held in one of the game's fixed pauses, it
// stops at that pause.
bool decide_close()
{
    live.end_requested = true;
    if (Clock::now() - live.last_edge < HELD_AFTER)
        return false;
    if (live.rec)
        finish_recording(*live.rec);
    ReplaySession& run = *live.run;
    if (run.trace) {
        if (live.pacing_a_frame) {
            std::string end;
            append_end_record(end, run.frames, run.polls);
            std::fwrite(end.data(), 1, end.size(), run.trace);
        }
        std::fflush(run.trace);
    }
    return true;
}

// Called at every edge: the window is only there once start-up has run.
void note_edge()
{
    live.last_edge = Clock::now();
    if (!live.close_taken) {
        take_window_close(decide_close);
        live.close_taken = true;
    }
}

void record_poll_edge(uint8_t buttons[BTN_COUNT])
{
    note_edge();
    if (live.end_requested)
        throw ScriptUsedUp{};
    DEVICE_EDGES.poll(buttons);
    // The game must see just what the script can say, or the playback
    // would differ.
    uint32_t held = 0;
    for (int i = 0; i < BTN_COUNT; ++i)
        if (buttons[i])
            held |= uint32_t(1) << i;
    held &= script_nameable_buttons();
    for (int i = 0; i < BTN_COUNT; ++i)
        buttons[i] = uint8_t((held >> i) & 1);
    record_poll(*live.rec, held);
    ++live.run->polls;
}

// The pause itself is traced by the game's edge; here it is waited.
void live_pause_edge(int ms)
{
    for (int left = ms; left > 0 && !live.end_requested; left -= PAUSE_SLICE_MS) {
        note_edge();
        DEVICE_EDGES.pause(std::min(left, PAUSE_SLICE_MS));
    }
    note_edge();
}

void live_title_step_flipped()
{
    note_edge();
    if (!live.end_requested)
        DEVICE_EDGES.title_step_flipped();
}

void live_frame_flipped(const GameState& s)
{
    note_edge();
    live.replay->frame_flipped(s);
    live.pacing_a_frame = true;
    if (!live.end_requested)
        DEVICE_EDGES.frame_flipped(s);
    live.pacing_a_frame = false;
}

void live_trace(const TraceEvent& event)
{
    live.replay->trace(event);
}

void watch_poll_edge(uint8_t buttons[BTN_COUNT])
{
    note_edge();
    if (live.end_requested)
        throw ScriptUsedUp{};
    live.replay->poll(buttons);
}

const PlatformEdges RECORD_EDGES = {
    record_poll_edge,
    live_pause_edge,
    live_title_step_flipped,
    live_frame_flipped,
    live_trace,
};

const PlatformEdges WATCH_EDGES = {
    watch_poll_edge,
    live_pause_edge,
    live_title_step_flipped,
    live_frame_flipped,
    live_trace,
};

} // namespace

const PlatformEdges& record_edges(ReplaySession& run, Recording& rec)
{
    live = LiveRun();
    live.run = &run;
    live.rec = &rec;
    live.replay = &replay_edges(run);
    return RECORD_EDGES;
}

const PlatformEdges& watch_edges(ReplaySession& run)
{
    live = LiveRun();
    live.run = &run;
    live.replay = &replay_edges(run);
    return WATCH_EDGES;
}
