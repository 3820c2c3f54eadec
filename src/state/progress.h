// A pack's progress as velo-packs keeps it: the furthest level reached,
// the levels cleared and the best score, for one pack known by its
// SHA-256. Its text is the record file's; the file itself is files/'s.
#pragma once

#include <string>
#include <vector>

constexpr const char* PROGRESS_FIRST_LINE = "velo progress 1";
// A record is a few short lines; anything larger is not one.
constexpr size_t PROGRESS_BYTES_MAX = 8192;
// Bytes of the pack's path kept beside its digest.
constexpr size_t PROGRESS_PATH_MAX = 4096;
// The game holds its score to six digits.
constexpr int PROGRESS_SCORE_MAX = 999999;

struct PackProgress {
    std::string digest; // the pack's SHA-256, 64 lower-case hex digits
    // Where the pack was last played from: a pack found there later with
    // another digest has changed since.
    std::string path;
    int levels = 0;
    // Levels counted from 1; 0 before the first level was played.
    int reached = 0;
    std::vector<bool> cleared; // one per level
    int best_score = 0;
};

PackProgress fresh_progress(const std::string& digest, const std::string& path, int levels);

// What one game did, noted as it happens; each returns true when the
// record changed. `level_index` counts from 0, as the game does.
bool note_level_reached(PackProgress& p, int level_index);
bool note_level_cleared(PackProgress& p, int level_index);
bool note_score(PackProgress& p, int score);

// Two programs' records of one pack as one: nothing either gained is
// lost. `into`'s path is kept.
void merge_progress(PackProgress& into, const PackProgress& other);

int cleared_count(const PackProgress& p);
// "12 of 40 reached, 9 cleared, best 23,400"
std::string progress_summary(const PackProgress& p);
// What velo-packs says of the pack at path with digest, given every
// record kept: its summary; that it changed since last played (a record
// of that path, none of this digest); or that it was never played.
std::string progress_line(const std::vector<PackProgress>& records, const std::string& digest,
                          const std::string& path);
// 23400 as "23,400".
std::string score_with_commas(int score);

std::string write_progress(const PackProgress& p);
// Strict: every line in its place, once. On a fault returns false with
// error one line, "NAME:LINE: what is wrong", and p holds nothing.
bool read_progress(const std::string& text, const std::string& name, PackProgress& p,
                   std::string& error);
