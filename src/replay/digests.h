// A trace's pin, as tests/pinned/*.sha256 hold it: the whole trace's
// SHA-256, then one per stretch of a hundred frames, so that a changed
// trace can be traced to its first changed frames. velo-replay --digests
// writes it for tests/pinned/pin-replays.sh; the digests test reads it.
#pragma once

#include <string>
#include <vector>

constexpr int DIGEST_STRETCH_FRAMES = 100;

// Stretch k holds frames 100k+1 to 100k+100 with the records that come
// before each of them; what follows the last frame goes with the stretch
// after it.
struct TraceStretch {
    int first_line = 0; // 1-based, in the trace
    int last_line = 0;
    std::string text; // its lines, each ending in a newline
};

std::vector<TraceStretch> cut_into_stretches(const std::string& trace);

// "frames A-B DIGEST", with no newline.
std::string stretch_pin_line(size_t k, const TraceStretch& stretch);

// The whole pin: the trace's digest on the first line, then each stretch's.
std::string trace_pin(const std::string& trace);
