// velo-replay --paced: play frames held to the game's own pace, and the
// spread of their intervals and the CPU time they took.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct PacedRun {
    std::vector<int64_t> starts_ns; // steady clock, as each frame's wait ends
    double cpu_process_s = 0;       // CPU time used when the first wait ended
    double cpu_thread_s = 0;
};

// Waits after a frame's flip exactly as the game does, then notes the time.
void pace_replay_frame(PacedRun& paced);
// One line: the intervals between frames and the share of a core used.
void report_pacing(const PacedRun& paced, std::FILE* out);
