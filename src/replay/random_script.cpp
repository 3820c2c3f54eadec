/*
 * Turns a table of weighted gestures into a script that depends only on the seed, the poll count,
 * the table and the lead. parse_gestures lets through only rows with a positive weight, a positive
 * longest run and at least one button set, and the draws in random_script rest on that. All draws
 * come from one generator in a fixed order, so one draw added, dropped or moved changes the rest
 * of the script for a seed.
 */
#include "replay/random_script.h"

#include "replay/script.h"

#include <fstream>
#include <sstream>

namespace {

constexpr uint64_t LEHMER_MULTIPLIER = 48271;
constexpr uint64_t LEHMER_MODULUS = 2147483647;
// The first state from a seed, as the tools' earlier awk generator had it,
// so that their scripts for a seed stay what they were.
constexpr uint64_t LEHMER_SEED_SCALE = 7919;
// Of all the gestures together: far below the generator's modulus.
constexpr uint32_t GESTURE_WEIGHTS_MAX = 1000000;
constexpr int START_DELAY_POLLS = 5;

// The modulus is prime, so a state from 1 to modulus - 1 never reaches zero. The product stays
// below 2^47 and fits 64 bits. below needs n above zero; its result runs from 0 to n - 1.
struct Lehmer {
    uint64_t state;
    uint32_t below(uint32_t n)
    {
        state = state * LEHMER_MULTIPLIER % LEHMER_MODULUS;
        return uint32_t(state % n);
    }
};

bool read_number(std::istringstream& fields, uint32_t most, uint32_t& value)
{
    std::string word;
    // Ten digits at most keep stoull from overflowing, and the digit test refuses a sign. On
    // failure value is left as it was.
    if (!(fields >> word) || word.size() > 10 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const uint64_t v = std::stoull(word);
    if (v < 1 || v > most)
        return false;
    value = uint32_t(v);
    return true;
}

bool read_file_text(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    // An empty file still counts as read: copying no bytes marks `all` as failed, not `in`.
    return !in.bad();
}

} // namespace

bool parse_gestures(const std::string& text, const std::string& name,
                    std::vector<RandomGesture>& gestures, std::string& error)
{
    gestures.clear();
    std::istringstream lines(text);
    int number = 0;
    uint32_t total = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        const std::string at = name + ":" + std::to_string(number) + ": ";
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        RandomGesture g{};
        if (!read_number(fields, GESTURE_WEIGHTS_MAX, g.weight) ||
            !read_number(fields, SCRIPT_COUNT_MAX, g.longest)) {
            error = at + "expected a weight and a longest run, then the button sets";
            return false;
        }
        std::string rest;
        std::getline(fields >> std::ws, rest);
        std::istringstream choices(rest);
        for (std::string choice; std::getline(choices, choice, '|');) {
            // Each set must be a line a script can hold.
            std::vector<ScriptRun> parsed;
            std::string fault;
            // The '#' is looked for first because parse_script would drop it and what follows as a
            // comment. An empty set, as between the bars of "A||B", gives no run, and "2 A" gives
            // a count of 2; both are refused.
            if (choice.find('#') != std::string::npos || !parse_script(choice, "", parsed, fault) ||
                parsed.size() != 1 || parsed[0].count != 1) {
                error = at + "bad button set '" + choice + "'";
                return false;
            }
            g.choices.push_back(choice);
        }
        if (g.choices.empty()) {
            error = at + "no button sets";
            return false;
        }
        total += g.weight;
        // Checked row by row, so the sum never passes two million and can't overflow.
        if (total > GESTURE_WEIGHTS_MAX) {
            error = at + "the weights add up to more than " + std::to_string(GESTURE_WEIGHTS_MAX);
            return false;
        }
        gestures.push_back(g);
    }
    if (gestures.empty()) {
        error = name + ": no gestures";
        return false;
    }
    return true;
}

std::string random_script(uint32_t seed, uint64_t polls, const std::vector<RandomGesture>& gestures,
                          const std::string& lead)
{
    // Widened to 64 bits before the product. Seed 1 gives state 7920; the first draw makes it
    // 382306320, which leaves 0 when divided by 5, so the script waits 1 + 0 polls before START.
    Lehmer rng{(uint64_t(seed) * LEHMER_SEED_SCALE + 1) % LEHMER_MODULUS};
    // A zero state would stay zero.
    if (rng.state == 0)
        rng.state = 1;
    std::string script = "# random play, seed " + std::to_string(seed) + "\n";
    if (seed % 2 && !lead.empty()) {
        script += lead;
        if (lead.back() != '\n')
            script += "\n";
    }
    script += std::to_string(1 + rng.below(START_DELAY_POLLS)) + " -\nSTART\n";
    uint32_t total = 0;
    for (const RandomGesture& g : gestures)
        total += g.weight;
    // An empty gesture list would otherwise have below divide by zero.
    if (total == 0)
        return script;
    // The last run is not cut short: with 10 polls asked for, runs of 6 and 7 give 13. The lead,
    // the delay and START are not counted.
    for (uint64_t used = 0; used < polls;) {
        uint32_t pick = rng.below(total);
        const RandomGesture* g = gestures.data();
        // Walks the weights to the gesture that holds the pick: with weights 5, 3 and 2, a pick of
        // 6 leaves 1 after the first and lands in the second. As pick is below the total, the walk
        // ends inside the list.
        while (pick >= g->weight)
            pick -= (g++)->weight;
        const uint32_t len = 1 + rng.below(g->longest);
        const std::string& buttons = g->choices[rng.below(uint32_t(g->choices.size()))];
        script += std::to_string(len) + " " + buttons + "\n";
        used += len;
    }
    return script;
}

bool random_script_from(const std::string& root, uint32_t seed, uint64_t polls, std::string& script,
                        std::string& error)
{
    const std::string prefix = root.empty() ? "" : root + "/";
    std::string table;
    if (!read_file_text(prefix + RANDOM_SCRIPT_GESTURES, table)) {
        error = "cannot read " + prefix + RANDOM_SCRIPT_GESTURES;
        return false;
    }
    std::vector<RandomGesture> gestures;
    if (!parse_gestures(table, RANDOM_SCRIPT_GESTURES, gestures, error))
        return false;
    std::string lead;
    if (seed % 2)
        read_file_text(prefix + RANDOM_SCRIPT_LEAD, lead);
    script = random_script(seed, polls, gestures, lead);
    return true;
}
