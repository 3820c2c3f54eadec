#include "live_edges.h"

#include "platform/device.h"
#include "platform/quit.h"

#include <algorithm>

namespace {

// Pauses are waited in slices this long, so that a close cuts them short.
constexpr int PAUSE_SLICE_MS = 20;

struct LiveRun {
    ReplaySession* run = nullptr;
    Recording* rec = nullptr;
    const PlatformEdges* replay = nullptr;
    bool close_taken = false;
    bool end_requested = false;
};

LiveRun live;

// A close ends the run at the next poll, through the run's own end, which
// finishes the recording and the trace and shuts the devices down in their
// safe order, just where the recording's playback ends. A pause the player
// holds gives way to the close, and after it nothing is paced or waited,
// so that poll comes at once.
bool decide_close()
{
    live.end_requested = true;
    return false;
}

// Called at every edge: the window is only there once start-up has run.
void note_edge()
{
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
    if (!live.end_requested)
        DEVICE_EDGES.frame_flipped(s);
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
