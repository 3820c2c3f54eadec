// The game's own run hooks, the same for every target: the poll (its
// spacing, the events pumped, then the target's raw buttons), the delays
// and the pace.
#pragma once

#include "core/hooks.h"

#include <chrono>

extern const RunHooks DEVICE_HOOKS;

// Longer waits, and a desktop's pause, are cut into slices this long, so
// the window stays responsive and a close or a quit signal is seen at once.
constexpr auto WAIT_SLICE = std::chrono::milliseconds(20);

// Every duration in play is counted in frames, so the frame rate is the
// game's speed: at 20 a hole stays open about five seconds and guards walk
// about three cells a second, as on the GP2X; at 60 it is unplayable.
constexpr int PLAY_FRAMES_PER_SECOND = 20;

// Holds play to its frame rate: called after each frame's flip and before
// its poll, so the buttons a frame reads are as fresh as they can be.
void pace_play_frame();
// Forgets the last run's poll spacing and schedules (run_program's start).
void start_device_run();
