// The trace: one JSON object per line, keys in a fixed order, numbers as
// plain integers. Each function appends one whole line, newline included.
#pragma once

#include <cstdint>
#include <string>

struct GameState;

// {"ev":EV}, for the records with no other key.
void append_bare_record(std::string& out, const char* ev);
// {"ev":EV,KEY:VALUE} with a number.
void append_number_record(std::string& out, const char* ev, const char* key, int64_t value);
// {"ev":EV,KEY:"VALUE"} with a string.
void append_name_record(std::string& out, const char* ev, const char* key, const char* value);
void append_music_record(std::string& out, const char* file, int loops);
void append_setup_record(std::string& out, const GameState& s);
void append_end_record(std::string& out, uint64_t frames, uint64_t polls);
// The state at the end of frame n (counted from 1 since start-up).
void append_frame_record(std::string& out, uint64_t n, const GameState& s);
