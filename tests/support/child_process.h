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
    std::string dir;                    // runs from here unless empty
    std::string stdin_text;             // given on standard input
    EnvList env;                        // applied over SDL's dummy video and audio drivers
    std::vector<std::string> unset_env; // taken out of the child's environment, those two too
    int give_up_seconds = 0;            // kill it after this long; 0 waits for it
    bool host_program = false;          // one of this machine's own tools: never emulated
    // When set, standard output comes to this through a pipe as it is
    // written, instead of into ChildRun::out; give_up_seconds then counts
    // from when the child closes it.
    std::function<void(const char* bytes, size_t n)> on_stdout;
    // When set, called with the child's process id once it is started,
    // before anything else is read from it or waited for.
    std::function<void(int pid)> on_start;
};

struct ChildRun {
    bool exited = false; // false: killed by a signal, or given up on
    bool given_up = false;
    int status = -1; // the exit status, or 128 + the signal
    std::string out; // standard output, unless it was streamed
    std::string err; // standard error
};

// Runs `program` with `args` (argv[0] is the program's file name).
ChildRun run_child(const std::string& program, const std::vector<std::string>& args,
                   const ChildSetup& setup = {});
