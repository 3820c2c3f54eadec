// velo-replay's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A screen shot to save: after the flip that ends frame `frame`, or at the
// end of the run when `at_end` is set. With `at_poll`, `frame` counts polls
// instead: the screen when that many have been taken and the next comes,
// as `end` saves it for a script of that many.
struct ReplayShot {
    bool at_end;
    uint64_t frame;
    std::string file;
    bool at_poll = false;
};

struct ReplayOptions {
    std::string script;
    std::string data_dir;   // empty: stay where started
    std::string trace_file; // empty: standard output
    bool no_trace = false;
    bool paced = false; // frames held to the game's pace, and measured
    bool help = false;
    std::vector<ReplayShot> shots;
    std::string record_file;                 // set: play live in a window and record to it
    bool watch = false;                      // play the script in a window at the game's pace
    std::string pack_file;                   // set: play this pack's levels, not the built-in ones
    uint64_t start_level = 0;                // 0: not given; N: every game starts at level N
    std::string verify_pack;                 // set: verify this pack's levels are cleared
    std::vector<std::string> verify_scripts; // one per level; none: the pack's proofs
    std::string confirm_pack;                // set: confirm the record `script` on this pack
    bool random_script = false;              // set: print the random play script of this seed
    uint32_t random_seed = 0;
    uint64_t random_polls = 0;
    std::string digests_trace; // set: print this trace's pin ("-": standard input)
};

constexpr const char* REPLAY_USAGE =
    "usage: velo-replay [--pack FILE [--start-level N]] [--data DIR] [--trace FILE] [--no-trace] [--paced] "
    "[--shot N:FILE]... [--shot poll:N:FILE]... [--shot end:FILE] SCRIPT"
    " | --record FILE [--pack FILE [--start-level N]] [--data DIR] [--trace FILE]"
    " | --watch [--pack FILE [--start-level N]] [--data DIR] SCRIPT"
    " | --verify PACK [--data DIR] [SCRIPT...]"
    " | --confirm PACK [--data DIR] RECORD"
    " | --random-script SEED POLLS [--data DIR]"
    " | --digests TRACE";

// On a fault, error is one line without the program's name.
bool parse_command_line(int argc, const char* const argv[], ReplayOptions& options, std::string& error);
