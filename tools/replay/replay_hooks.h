// The replay tool's run hooks: buttons from a script, delays and
// frames written to the trace, screen shots at chosen flips.
#pragma once

#include "options.h"
#include "paced.h"
#include "core/hooks.h"
#include "replay/script_cursor.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ReplaySession {
    ScriptCursor script;
    std::FILE* trace = nullptr;          // null: no trace
    std::string record;                  // reused for every record
    std::vector<ReplayShot> frame_shots; // in frame order
    size_t next_frame_shot = 0;
    std::vector<ReplayShot> poll_shots; // in poll order
    size_t next_poll_shot = 0;
    std::vector<ReplayShot> end_shots;
    uint64_t frames = 0;
    uint64_t polls = 0; // a live session's; a script's are its cursor's
    bool output_failed = false;
    bool paced = false;
    PacedRun pacing;
};

// Takes the shots of `shots` into the run, ordered for the frames.
void plan_shots(ReplaySession& run, const std::vector<ReplayShot>& shots);
// The hook table, bound to this run for the rest of the process.
const RunHooks& replay_hooks(ReplaySession& run);
// Ends a run the hooks stopped (its script used up, or a live session's
// window closed): the end record, the end shots, the trace closed and the
// devices shut down. Returns the exit status.
int finish_run(ReplaySession& run);
// Ends a run that came back from start-up (it failed): reports what was not
// done and flushes the trace. Returns the exit status, 1.
int finish_failed_startup(ReplaySession& run);
