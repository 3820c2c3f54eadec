/*
 * Forwards each call to the matching entry of the table run_hooks points at; a null table or entry
 * makes the call do nothing, or answer false in stop_requested.
 */
#include "core/hooks.h"

const RunHooks* run_hooks = nullptr;

void hook_delay(int ms)
{
    // Traced before the wait, and even when the table has no delay.
    trace({"delay", {trace_number("ms", ms)}});
    if (run_hooks && run_hooks->delay)
        run_hooks->delay(ms);
}

void hook_title_step_flipped()
{
    if (run_hooks && run_hooks->title_step_flipped)
        run_hooks->title_step_flipped();
}

void hook_frame_flipped(const GameState& s)
{
    if (run_hooks && run_hooks->frame_flipped)
        run_hooks->frame_flipped(s);
}

void trace(const TraceEvent& event)
{
    if (run_hooks && run_hooks->trace)
        run_hooks->trace(event);
}

bool stop_requested()
{
    return run_hooks && run_hooks->stopped && run_hooks->stopped();
}
