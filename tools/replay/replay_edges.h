// The replay tool's platform edges: buttons from a script, pauses and
// frames written to the trace, screen shots at chosen flips.
#pragma once

#include "options.h"
#include "paced.h"
#include "platform/edges.h"
#include "script.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ReplaySession {
    std::vector<ScriptStretch> script;
    size_t stretch = 0;
    uint32_t used_of_stretch = 0;
    std::FILE* trace = nullptr; // null: no trace
    std::string record;         // reused for every record
    std::vector<ReplayShot> frame_shots; // in frame order
    size_t next_frame_shot = 0;
    std::vector<ReplayShot> poll_shots; // in poll order
    size_t next_poll_shot = 0;
    std::vector<ReplayShot> end_shots;
    uint64_t frames = 0;
    uint64_t polls = 0;
    bool used_up = false; // a poll found the script used up: the run stops
    bool output_failed = false;
    bool paced = false;
    PacedRun pacing;
};

// Takes the shots of `shots` into the run, ordered for the frames.
void plan_shots(ReplaySession& run, const std::vector<ReplayShot>& shots);
// The edge table, bound to this run for the rest of the process.
const PlatformEdges& replay_edges(ReplaySession& run);
// Ends a run the edges stopped (its script used up, or a live session's
// window closed): the end record, the end shots, the trace closed and the
// devices shut down. Returns the exit status.
int finish_run(ReplaySession& run);
// Ends a run that came back from start-up (it failed): reports what was not
// done and flushes the trace. Returns the exit status, 1.
int finish_failed_startup(ReplaySession& run);
