// The game's own platform edges: the desktop or handheld as it is.
#pragma once

#include "platform/edges.h"

#include <chrono>

extern const PlatformEdges DEVICE_EDGES;

// Longer waits are cut into slices this long, so the window stays
// responsive and a close or a quit signal is seen at once.
constexpr auto WAIT_SLICE = std::chrono::milliseconds(20);

// Every duration in play is counted in frames, so the frame rate is the
// game's speed: at 20 a hole stays open about five seconds and guards walk
// about three cells a second, as on the handheld; at 60 it is unplayable.
constexpr int PLAY_FRAMES_PER_SECOND = 20;

// Holds play to its frame rate: called after each frame's flip and before
// its poll, so the buttons a frame reads are as fresh as they can be.
void pace_play_frame();

// Keeps a desktop window alive: closing it asks the program to quit
// (platform/quit.h), losing focus, Escape or P pause it, F11 and Alt+Enter
// switch full screen. Returns after any pause is over, or once a quit is
// asked.
void pump_platform_events();

// Called before each of the desktop's polls: they come once a frame in
// play, but back to back in the waits for a button after a game over and
// after the ending, where spacing them keeps the wait off a whole core.
void space_polls();
