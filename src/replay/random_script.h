// Random play scripts from the gestures of tests/programs/random_play_gestures.txt:
// the one generator of the long play, the web tests and the tools, so that a
// seed gives the same script wherever it is asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Read from the repository, relative to velo-replay's --data.
constexpr const char* RANDOM_SCRIPT_GESTURES = "tests/programs/random_play_gestures.txt";
// Odd seeds play this first, so that their random play goes on in level 2.
constexpr const char* RANDOM_SCRIPT_LEAD = "tests/pinned/clear_level_1.txt";

constexpr uint64_t RANDOM_SCRIPT_POLLS_MAX = 1000000000;

// One kind of gesture: how often it comes, its longest run in polls (the
// shortest is 1) and the button sets ("LEFT A", "-") it picks one from.
struct RandomGesture {
    uint32_t weight;
    uint32_t longest;
    std::vector<std::string> choices;
};

// Reads the gestures' table. On a fault, error is "NAME:LINE: message".
bool parse_gestures(const std::string& text, const std::string& name,
                    std::vector<RandomGesture>& gestures, std::string& error);

// About `polls` polls of play after START, which comes within five polls;
// `lead` (empty: none) comes first when the seed is odd. The numbers are
// the Lehmer generator's (multiplier 48271, modulus 2^31 - 1), which any
// language can repeat exactly.
std::string random_script(uint32_t seed, uint64_t polls, const std::vector<RandomGesture>& gestures,
                          const std::string& lead);

// The same from the repository's files under `root` ("" for here): the
// gestures must be there; the lead is played only when it is.
bool random_script_from(const std::string& root, uint32_t seed, uint64_t polls, std::string& script,
                        std::string& error);
