// The trace: one JSON object per line, keys in a fixed order, numbers as
// plain integers. Each function appends one whole line, newline included.
#pragma once

#include <cstdint>
#include <string>

struct GameState;
struct TraceEvent;

// {"ev":EV,KEY:VALUE,...}: an event as the game emitted it, fields in order.
void append_event_record(std::string& out, const TraceEvent& event);
void append_end_record(std::string& out, uint64_t frames, uint64_t polls);
// The state at the end of frame n (counted from 1 since start-up).
void append_frame_record(std::string& out, uint64_t n, const GameState& s);
