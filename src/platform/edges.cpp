/*
 * Forwards the game's pauses, flips and trace calls to the chosen table. Each function tests the
 * table first and its entry second, so a missing table or a null entry makes the call do nothing,
 * and callers need no checks of their own.
 */
#include "platform/edges.h"

const PlatformEdges* platform_edges = nullptr;

void edge_pause(int ms)
{
    // Without an entry the pause returns at once, with no wait.
    if (platform_edges && platform_edges->pause)
        platform_edges->pause(ms);
}

void edge_title_step_flipped(TitleFlip kind)
{
    if (platform_edges && platform_edges->title_step_flipped)
        platform_edges->title_step_flipped(kind);
}

void edge_frame_flipped(const GameState& s)
{
    if (platform_edges && platform_edges->frame_flipped)
        platform_edges->frame_flipped(s);
}

void trace_title()
{
    if (platform_edges && platform_edges->trace_title)
        platform_edges->trace_title();
}

void trace_music(const char* file, int loops)
{
    if (platform_edges && platform_edges->trace_music)
        platform_edges->trace_music(file, loops);
}

void trace_halt()
{
    if (platform_edges && platform_edges->trace_halt)
        platform_edges->trace_halt();
}

void trace_volume(int value)
{
    if (platform_edges && platform_edges->trace_volume)
        platform_edges->trace_volume(value);
}

void trace_sfx(const char* name)
{
    if (platform_edges && platform_edges->trace_sfx)
        platform_edges->trace_sfx(name);
}

void trace_setup(const GameState& s)
{
    if (platform_edges && platform_edges->trace_setup)
        platform_edges->trace_setup(s);
}

void trace_banner(const char* name)
{
    if (platform_edges && platform_edges->trace_banner)
        platform_edges->trace_banner(name);
}

void trace_startup_failed()
{
    // Goes through the same two tests, so a start-up that fails before a table is chosen is simply
    // not traced.
    if (platform_edges && platform_edges->trace_startup_failed)
        platform_edges->trace_startup_failed();
}
