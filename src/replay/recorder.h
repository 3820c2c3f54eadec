// Recordings: every poll's buttons written as a script, a run of polls
// with the same buttons as one counted line; velo-replay --record keeps
// one in a file, the page in memory.
#pragma once

#include "core/buttons.h"
#include "replay/script.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct Recording {
    std::FILE* file = nullptr; // null: the lines go to `text`
    std::string text;
    std::string path;
    ScriptRun open{0, 0}; // the run still growing; count 0 before the first poll
    bool failed = false;
};

// Creates FILE with its comment line. On failure, error is one line.
bool start_recording(Recording& rec, const std::string& path, const std::string& comment,
                     std::string& error);
// A recording kept in `text`, with no comment line.
void start_recording_in_memory(Recording& rec);
// Cuts one poll's buttons down to those a script can name, for the game
// must see no more than the playback will, and returns them as bits.
uint32_t keep_nameable(uint8_t buttons[BTN_COUNT]);
// Adds one poll. A run that ends is written and flushed at once, so the
// file never lags behind by more than the run still growing.
void record_poll(Recording& rec, uint32_t buttons);
// Writes the growing run and closes the file; false (said on stderr)
// when any of the file could not be written.
bool finish_recording(Recording& rec);
