// velo-replay's two window modes, built from the game's own device edges
// and the replay edges: --record plays live and writes every poll's
// buttons as a script; --watch plays a script at the game's pace.
#pragma once

#include "replay/recorder.h"
#include "replay_edges.h"

// Live play from the device, paced and with its pauses waited, each poll's
// buttons added to `rec`, traced as a replay is. Closing the window (or
// SIGINT or SIGTERM) stops the run at the next poll, as a used-up script
// does, so the trace ends as the recording's playback will.
const PlatformEdges& record_edges(ReplaySession& run, Recording& rec);

// The run's script played in the window, with the device's pacing and
// pauses; closing the window stops the run at the next poll.
const PlatformEdges& watch_edges(ReplaySession& run);
