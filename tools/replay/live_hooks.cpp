#include "live_hooks.h"

#include "platform/device.h"
#include "core/quit.h"

#include <algorithm>

namespace {

struct LiveRun {
    ReplaySession* run = nullptr;
    Recording* rec = nullptr;
    const RunHooks* replay = nullptr;
    bool stopped = false;
};

LiveRun live;

// A close (or SIGINT, SIGTERM) stops the run at the next poll, where the
// recording's playback stops too, so the trace ends as the playback's does.
// Until that poll the game goes on, but the device neither waits nor paces
// once a quit is asked (a pause the player holds gives way too), so the
// poll comes at once.
bool stopped_at_poll(uint8_t buttons[BTN_COUNT])
{
    if (quit_requested())
        live.stopped = true;
    if (live.stopped)
        std::fill(buttons, buttons + BTN_COUNT, uint8_t(0));
    return live.stopped;
}

void record_poll_hook(uint8_t buttons[BTN_COUNT])
{
    if (stopped_at_poll(buttons))
        return;
    DEVICE_HOOKS.poll(buttons);
    // The game must see just what the script can say, or the playback
    // would differ.
    record_poll(*live.rec, keep_nameable(buttons));
    ++live.run->polls;
}

void watch_poll_hook(uint8_t buttons[BTN_COUNT])
{
    if (!stopped_at_poll(buttons))
        live.replay->poll(buttons);
}

// The delay itself is traced by hook_delay; here it is waited.
void live_delay_hook(int ms)
{
    DEVICE_HOOKS.delay(ms);
}

void live_title_step_flipped()
{
    DEVICE_HOOKS.title_step_flipped();
}

void live_frame_flipped(const GameState& s)
{
    live.replay->frame_flipped(s);
    DEVICE_HOOKS.frame_flipped(s);
}

void live_trace(const TraceEvent& event)
{
    live.replay->trace(event);
}

// A watched script also stops where it is used up.
bool live_stopped()
{
    return live.stopped || live.replay->stopped();
}

const RunHooks RECORD_HOOKS = {
    record_poll_hook,   live_delay_hook, live_title_step_flipped,
    live_frame_flipped, live_trace,      live_stopped,
};

const RunHooks WATCH_HOOKS = {
    watch_poll_hook,    live_delay_hook, live_title_step_flipped,
    live_frame_flipped, live_trace,      live_stopped,
};

} // namespace

const RunHooks& record_hooks(ReplaySession& run, Recording& rec)
{
    live = LiveRun();
    live.run = &run;
    live.rec = &rec;
    live.replay = &replay_hooks(run);
    return RECORD_HOOKS;
}

const RunHooks& watch_hooks(ReplaySession& run)
{
    live = LiveRun();
    live.run = &run;
    live.replay = &replay_hooks(run);
    return WATCH_HOOKS;
}
