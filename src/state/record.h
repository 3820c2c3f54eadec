// Records of play: a replay script whose first lines are comments naming
// the pack's digest, the level its game started from and what it claims,
// the best score of a whole game or the fastest clear of the level started
// from. Its text is the record file's; the file itself is files/'s, and
// its script and claim are checked by replay/'s.
#pragma once

#include <cstddef>
#include <string>

constexpr const char* RECORD_FIRST_LINE = "# velo record 1";
// A recording larger than this is not kept: far beyond a long game's.
constexpr size_t RECORD_BYTES_MAX = 1024 * 1024;
// A clear's frames: far beyond the proof check's limit.
constexpr unsigned long RECORD_FRAMES_MAX = 100000000;
// The game holds its score to six digits.
constexpr int RECORD_SCORE_MAX = 999999;

struct RecordClaim {
    std::string digest;  // the pack's SHA-256, 64 lower-case hex digits
    int start_level = 0; // from 1
    bool clear = false;  // true: the start level cleared in `frames`; false: `score`
    int score = 0;
    unsigned long frames = 0; // from start-up to the clear, as a proof counts them
};

// The record: its four comment lines, then the recording's script as is.
std::string write_record(const RecordClaim& claim, const std::string& script);
// Strict on the comment lines, each in its place, once; the script after
// them is the replay reader's. Bounded by RECORD_BYTES_MAX. On a fault
// returns false with error one line, "NAME:LINE: what is wrong".
bool read_record(const std::string& text, const std::string& name, RecordClaim& claim,
                 std::string& error);
// The lines of the record before its script.
constexpr int RECORD_HEAD_LINES = 4;
// "best score 23,400 from level 3" or "level 5 cleared in 1,234 frames".
std::string record_claim_text(const RecordClaim& claim);
// Whether `fresh` beats `kept`, a record of the same kind: a higher score,
// or fewer frames.
bool record_beats(const RecordClaim& fresh, const RecordClaim& kept);

// What becomes of a fresh record where `kept`, named `name`, is the text
// kept under the fresh one's name (found false: none is).
enum class RecordKeep {
    WRITE,            // none kept, or the fresh one beats it
    LEAVE,            // the kept one is as good
    ASIDE_THEN_WRITE, // the kept one is unreadable or another's: why says so
};
RecordKeep weigh_record(const RecordClaim& fresh, bool found, const std::string& kept,
                        const std::string& name, std::string& why);
