// velo-replay's two window modes, built from the game's own device hooks
// and the replay hooks: --record plays live and writes every poll's
// buttons as a script; --watch plays a script at the game's pace.
#pragma once

#include "replay/recorder.h"
#include "replay_hooks.h"

// Live play from the device, paced and with its delays waited, each poll's
// buttons added to `rec`, traced as a replay is. Closing the window (or
// SIGINT or SIGTERM) stops the run at the next poll, as a used-up script
// does, so the trace ends as the recording's playback will.
const RunHooks& record_hooks(ReplaySession& run, Recording& rec);

// The run's script played in the window, with the device's pacing and
// delays; closing the window stops the run at the next poll.
const RunHooks& watch_hooks(ReplaySession& run);
