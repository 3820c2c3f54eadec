#include "core/hooks.h"

const PlatformEdges* platform_edges = nullptr;

void edge_pause(int ms)
{
    trace({"delay", {trace_number("ms", ms)}});
    if (platform_edges && platform_edges->pause)
        platform_edges->pause(ms);
}

void edge_title_step_flipped()
{
    if (platform_edges && platform_edges->title_step_flipped)
        platform_edges->title_step_flipped();
}

void edge_frame_flipped(const GameState& s)
{
    if (platform_edges && platform_edges->frame_flipped)
        platform_edges->frame_flipped(s);
}

void trace(const TraceEvent& event)
{
    if (platform_edges && platform_edges->trace)
        platform_edges->trace(event);
}

bool stop_requested()
{
    return platform_edges && platform_edges->stopped && platform_edges->stopped();
}
