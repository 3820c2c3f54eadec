// Runs velo-replay on a script and reads its trace, for end-to-end tests.
#pragma once

#include "child_process.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

struct ReplayRun {
    int status = -1;
    std::string stderr_text;
    std::vector<nlohmann::json> trace;
    std::shared_ptr<const ScratchDir> scratch; // removed when the last copy goes
    std::string work_dir;                      // holds the script, the trace and any shots
    std::string trace_path;                    // the trace as velo-replay wrote it
};

// Runs the script with the repository's velodat/ unless `data_dir` is given.
ReplayRun run_replay(const std::string& script, const std::vector<std::string>& extra_args = {},
                     const std::string& data_dir = VELO_SOURCE_DIR);

// The records of one kind, in order.
std::vector<nlohmann::json> records(const ReplayRun& run, const std::string& ev);

// The `ev` of every record, in order, leaving out `frame` records.
std::vector<std::string> event_names(const ReplayRun& run);
