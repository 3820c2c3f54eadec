// Runs the game's programs as child processes, for tests that need whole runs.
#pragma once

#include "scratch_files.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using EnvList = std::vector<std::pair<std::string, std::string>>;

struct ChildSetup {
    std::string dir;         // runs from here unless empty
    std::string stdin_path;  // each stream from or to a file; empty: /dev/null
    std::string stdout_path;
    std::string stderr_path;
    // When set, standard output comes through a pipe to this as it is
    // written, until the child closes it; stdout_path is then not used, and
    // give_up_seconds counts from there.
    std::function<void(const char* bytes, size_t n)> on_stdout;
    EnvList env;             // applied over SDL's dummy video and audio drivers
    int give_up_seconds = 0; // kill it after this long; 0 waits for it
};

struct ChildExit {
    bool exited = false;  // false: killed by a signal, or given up on
    bool given_up = false;
    int status = -1;      // the exit status, or 128 + the signal
};

// Runs `program` with `argv` (argv[0] included).
ChildExit run_child(const std::string& program, const std::vector<std::string>& argv,
                    const ChildSetup& setup);
