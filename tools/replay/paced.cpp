/*
 * Holds a replay to the game's frame rate and measures how evenly it kept it. One function waits
 * out each frame and appends a steady-clock time to the run's PacedRun; its first call also stores
 * the CPU time used so far. The report later turns those times into intervals and subtracts the
 * stored CPU baseline, so work done before the first wait is left out.
 */
#include "paced.h"

#include "platform/device.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr double PACED_TOLERANCE_MS = 2.0;

double seconds_of(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double cpu_seconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

int64_t now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void pace_replay_frame(PacedRun& paced)
{
    pace_play_frame();
    paced.starts_ns.push_back(now_ns());
    if (paced.starts_ns.size() == 1) {
        paced.cpu_process_s = cpu_seconds(RUSAGE_SELF);
        paced.cpu_thread_s = cpu_seconds(RUSAGE_THREAD);
    }
}

void report_pacing(const PacedRun& paced, std::FILE* out)
{
    const double period_ms = 1000.0 / PLAY_FRAMES_PER_SECOND;
    // An interval needs two start times; the front, back and percentile lookups below rely on at
    // least one.
    if (paced.starts_ns.size() < 2) {
        std::fprintf(out, "velo-replay: paced %zu frames: too few to measure\n", paced.starts_ns.size());
        return;
    }
    // Taken first, so the sums below are not counted.
    const double cpu_process = cpu_seconds(RUSAGE_SELF) - paced.cpu_process_s;
    const double cpu_thread = cpu_seconds(RUSAGE_THREAD) - paced.cpu_thread_s;
    const double wall = double(now_ns() - paced.starts_ns.front()) / 1e9;

    std::vector<double> intervals;
    std::vector<double> deviations;
    for (size_t i = 1; i < paced.starts_ns.size(); ++i) {
        double ms = double(paced.starts_ns[i] - paced.starts_ns[i - 1]) / 1e6;
        intervals.push_back(ms);
        deviations.push_back(std::fabs(ms - period_ms));
    }
    // Each list is sorted on its own, so from here the same index in both no longer means the same
    // frame.
    std::sort(intervals.begin(), intervals.end());
    std::sort(deviations.begin(), deviations.end());
    const size_t n = intervals.size();
    // A deviation of exactly the tolerance still counts as within it.
    const size_t within = size_t(
        std::upper_bound(deviations.begin(), deviations.end(), PACED_TOLERANCE_MS) - deviations.begin());
    // Nearest-rank percentile: 150 intervals give ceil(148.5) - 1 = 148, the 149th smallest
    // deviation, and a single interval gives index 0.
    const double p99 = deviations[std::min(n - 1, size_t(std::ceil(0.99 * double(n))) - 1)];
    std::fprintf(out,
                 "velo-replay: paced %zu frames at %d a second: intervals min %.2f, median %.2f, "
                 "max %.2f ms; %.1f%% within %.0f ms of %.0f ms, 99%% within %.2f ms; "
                 "CPU %.1f%% of one core (main thread %.1f%%)\n",
                 paced.starts_ns.size(), PLAY_FRAMES_PER_SECOND, intervals.front(), intervals[n / 2],
                 intervals.back(), 100.0 * double(within) / double(n), PACED_TOLERANCE_MS, period_ms,
                 p99, 100.0 * cpu_process / wall, 100.0 * cpu_thread / wall);
}
