// Long play: random but realistic input scripts run through velo-replay,
// with the game's promises checked after every frame and every script run
// twice for an identical trace. CI runs a short form; set
// VELO_LONG_PLAY_FRAMES for a longer one (see docs/contributing.md).
#include "child_process.h"
#include "game/audio.h"
#include "game/frame_loop.h"
#include "game/outcomes.h"
#include "state/state.h"
#include "replay/random_script.h"
#include "rules/holes.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Plays random input scripts in four shards until each has covered its share of the frames wanted.
// play() runs the replay as a child process, cuts its output into lines as it arrives and hashes
// them. In the first run of a script each frame line also goes through read_frame() and then
// broken_invariant(), which needs the previous frame's number; the second run only has to give the
// same hash. The first fault found is carried back in PlayResult, because the callbacks only
// record it and the test body does the asserting.
constexpr int LONG_PLAY_SHARDS = 4;
constexpr uint64_t CI_FRAMES = 300000;
constexpr uint64_t FRAMES_PER_SCRIPT = 25000;
// Every this many frame records, the quick reader is checked against a
// full JSON parse of the same line.
constexpr uint64_t FULL_PARSE_EVERY = 997;

// After a game over the lives stand at one below none until the next game.
constexpr int LIVES_AFTER_GAME_OVER = -1;

// Unset, empty, zero and text that does not start with a number all give the fallback; "12x" gives
// 12, as strtoull stops at the first other character.
uint64_t env_number(const char* name, uint64_t fallback)
{
    const char* env = std::getenv(name);
    if (env && *env) {
        uint64_t v = std::strtoull(env, nullptr, 10);
        if (v > 0)
            return v;
    }
    return fallback;
}

// VELO_LONG_PLAY_FRAMES: frames over all shards. VELO_LONG_PLAY_SEEDS: a
// number added to every seed, for scripts other runs have not played.
uint64_t frames_wanted()
{
    return env_number("VELO_LONG_PLAY_FRAMES", CI_FRAMES);
}

uint32_t seed_base()
{
    return uint32_t(env_number("VELO_LONG_PLAY_SEEDS", 0));
}

// ---- scripts ---------------------------------------------------------------

// About `polls` polls of play, from the one random-script generator: odd
// seeds first clear level 1, so the random play goes on in level 2.
std::string make_script(uint32_t seed, uint64_t polls)
{
    std::string script, error;
    // ADD_FAILURE marks the test failed but does not return; the fatal assertions cannot be used
    // in a function that returns a value.
    if (!random_script_from(VELO_SOURCE_DIR, seed, polls, script, error))
        ADD_FAILURE() << error;
    return script;
}

// ---- reading the trace -----------------------------------------------------

struct FrameView {
    // long long matches what strtoll returns, so a value too big for int reaches the range checks
    // unchanged instead of being cut down to a plausible one.
    long long n = 0, lives = 0, score = 0, music_volume = 0, frame_count = 0, level_index = 0;
    long long player_col = 0, player_row = 0;
    long long guard_col[GUARD_COUNT] = {}, guard_row[GUARD_COUNT] = {};
    std::string map;
    std::vector<std::pair<long long, long long>> holes;
};

// The trace's frame records have a fixed shape of plain integers, so a
// reader that finds each key is enough and fast enough for millions of them.
bool int_after(const std::string& line, const char* key, size_t from, size_t to, long long& value,
               size_t* end = nullptr)
{
    // The quotes and colon are part of the pattern, so "n" cannot match the end of a longer key.
    std::string pattern = std::string("\"") + key + "\":";
    size_t at = line.find(pattern, from);
    // find() has no upper limit, so a hit at or past `to` belongs to a later object and counts as
    // missing.
    if (at == std::string::npos || at >= to)
        return false;
    const char* start = line.c_str() + at + pattern.size();
    char* stop = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    value = std::strtoll(start, &stop, 10);
    if (stop == start || errno != 0)
        return false;
    if (end)
        *end = size_t(stop - line.c_str());
    return true;
}

bool read_frame(const std::string& line, FrameView& f, std::string& fault)
{
    size_t all = line.size();
    size_t player = line.find("\"player\":{");
    size_t guards = line.find("\"guards\":[");
    size_t map = line.find("\"map\":\"");
    size_t holes = line.find("\"holes\":[");
    if (player == std::string::npos || guards == std::string::npos || map == std::string::npos ||
        holes == std::string::npos) {
        fault = "a frame record lacks player, guards, map or holes";
        return false;
    }
    // Bounds the search for col and row, which the guards have as well. The first '}' is taken as
    // the player's end, so the object must hold no nested one.
    size_t player_end = line.find('}', player);
    // These numbers are looked for ahead of the player object; a record with one of them after it
    // would be reported as lacking a number.
    bool ok = int_after(line, "n", 0, player, f.n) && int_after(line, "lives", 0, player, f.lives) &&
              int_after(line, "score", 0, player, f.score) &&
              int_after(line, "music_volume", 0, player, f.music_volume) &&
              int_after(line, "frame_count", 0, player, f.frame_count) &&
              int_after(line, "level_index", 0, player, f.level_index) &&
              int_after(line, "col", player, player_end, f.player_col) &&
              int_after(line, "row", player, player_end, f.player_row);
    size_t at = guards;
    for (int g = 0; ok && g < GUARD_COUNT; ++g) {
        // Each guard is read from `at` to its closing brace, then `at` steps past it; without that
        // step guard 1 would get guard 0's numbers again.
        size_t guard_end = line.find('}', at);
        ok = int_after(line, "col", at, guard_end, f.guard_col[g]) &&
             int_after(line, "row", at, guard_end, f.guard_row[g]);
        at = guard_end + 1;
    }
    if (!ok) {
        fault = "a frame record lacks a number";
        return false;
    }
    // 7 is the length of the key with its quotes, colon and the map's opening quote. Without a
    // closing quote the map is left empty, and broken_invariant() then rejects its size.
    size_t map_start = map + 7;
    size_t map_end = line.find('"', map_start);
    f.map = line.substr(map_start, map_end == std::string::npos ? 0 : map_end - map_start);
    f.holes.clear();
    // 9 skips the key and the list's own bracket. An empty list has ']' there and the loop does
    // not run; [[37,5],[40,1]] gives (37, 5) and (40, 1).
    for (size_t p = holes + 9; p < all && line[p] == '[';) {
        char* stop = nullptr;
        long long index = std::strtoll(line.c_str() + p + 1, &stop, 10);
        if (*stop != ',') {
            fault = "a bad holes list";
            return false;
        }
        long long timer = std::strtoll(stop + 1, &stop, 10);
        if (*stop != ']') {
            fault = "a bad holes list";
            return false;
        }
        f.holes.emplace_back(index, timer);
        p = size_t(stop - line.c_str()) + 1;
        if (p < all && line[p] == ',')
            ++p;
    }
    return true;
}

// The same view from a full parse, to keep the quick reader honest.
FrameView parse_frame_fully(const std::string& line)
{
    nlohmann::json r = nlohmann::json::parse(line);
    FrameView f;
    f.n = r.at("n");
    f.lives = r.at("lives");
    f.score = r.at("score");
    f.music_volume = r.at("music_volume");
    f.frame_count = r.at("frame_count");
    f.level_index = r.at("level_index");
    f.player_col = r.at("player").at("col");
    f.player_row = r.at("player").at("row");
    for (int g = 0; g < GUARD_COUNT; ++g) {
        f.guard_col[g] = r.at("guards").at(g).at("col");
        f.guard_row[g] = r.at("guards").at(g).at("row");
    }
    f.map = r.at("map");
    for (const nlohmann::json& h : r.at("holes"))
        f.holes.emplace_back(h.at(0).get<long long>(), h.at(1).get<long long>());
    return f;
}

bool same_view(const FrameView& a, const FrameView& b)
{
    bool same = a.n == b.n && a.lives == b.lives && a.score == b.score &&
                a.music_volume == b.music_volume && a.frame_count == b.frame_count &&
                a.level_index == b.level_index && a.player_col == b.player_col &&
                a.player_row == b.player_row && a.map == b.map && a.holes == b.holes;
    for (int g = 0; g < GUARD_COUNT; ++g)
        same = same && a.guard_col[g] == b.guard_col[g] && a.guard_row[g] == b.guard_row[g];
    return same;
}

bool on_map(long long col, long long row)
{
    return col >= 0 && col < MAP_COLS && row >= 0 && row < MAP_ROWS;
}

// The promises the game keeps at the end of every frame. Empty when all hold.
std::string broken_invariant(const FrameView& f, long long previous_n)
{
    // play() starts previous_n at 0, so the first frame must be number 1, and a gap or a repeat is
    // caught at once.
    if (f.n != previous_n + 1)
        return "frame numbers skip from " + std::to_string(previous_n);
    if (!on_map(f.player_col, f.player_row))
        return "the player is off the map";
    for (int g = 0; g < GUARD_COUNT; ++g)
        if (!on_map(f.guard_col[g], f.guard_row[g]))
            return "guard " + std::to_string(g) + " is off the map";
    if (f.lives > LIVES_MAX || f.lives < LIVES_AFTER_GAME_OVER)
        return "lives " + std::to_string(f.lives);
    if (f.score < 0 || f.score > SCORE_MAX)
        return "score " + std::to_string(f.score);
    if (f.music_volume < 0 || f.music_volume > VOLUME_MAX || f.music_volume % VOLUME_STEP != 0)
        return "music volume " + std::to_string(f.music_volume);
    if (f.frame_count < 0 || f.frame_count >= FRAME_COUNT_WRAP)
        return "frame_count " + std::to_string(f.frame_count);
    // LEVEL_COUNT itself stands for the ending, until the title resets it.
    if (f.level_index < 0 || f.level_index > LEVEL_COUNT)
        return "level_index " + std::to_string(f.level_index);
    // Must come before the cell checks: the last loop indexes the map up to MAP_CELLS - 1.
    if (f.map.size() != size_t(MAP_CELLS))
        return "the map has " + std::to_string(f.map.size()) + " cells";
    // Start cells are emptied when a level loads, so a map holds codes up to stone.
    for (char c : f.map)
        if (c < '0' + TILE_EMPTY || c > '0' + TILE_STONE)
            return std::string("tile code '") + c + "' in the map";
    std::vector<int> timer(MAP_CELLS, 0);
    long long last_index = -1;
    for (const auto& h : f.holes) {
        // Strictly rising indexes rule out duplicates, and starting from -1 lets cell 0 in but no
        // negative one. The range check must precede the write into timer.
        if (h.first <= last_index || h.first >= MAP_CELLS)
            return "hole index " + std::to_string(h.first) + " out of order or range";
        // 0 is refused too, because the comparison below reads it as no hole.
        if (h.second < 1 || h.second > HOLE_REFILL_AGE)
            return "hole timer " + std::to_string(h.second);
        timer[size_t(h.first)] = int(h.second);
        last_index = h.first;
    }
    // Checked both ways: a timer on a cell that is not a hole is a fault, and so is a hole with no
    // timer.
    for (int i = 0; i < MAP_CELLS; ++i)
        if ((timer[size_t(i)] != 0) != (f.map[size_t(i)] == '0' + TILE_HOLE))
            return "cell " + std::to_string(i) + " holds tile " + f.map[size_t(i)] + " with timer " +
                   std::to_string(timer[size_t(i)]);
    return "";
}

// ---- running ---------------------------------------------------------------

struct PlayResult {
    int status = -1;
    uint64_t frames = 0;
    // A run without an end record keeps this value, which no real frame count reaches, so the
    // caller's comparison fails.
    uint64_t end_frames = UINT64_MAX; // from the end record
    uint64_t trace_hash = 1469598103934665603ull;
    std::string first_fault; // with its frame line cut short
    std::string stderr_text;
};

void hash_bytes(uint64_t& h, const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // char may be signed; without the cast a byte above 127 would spread its sign over the
        // upper bits of h.
        h ^= uint8_t(p[i]);
        h *= 1099511628211ull;
    }
}

// Runs one script, reading the trace through a pipe as it is written.
PlayResult play(const std::string& script_path, bool check)
{
    PlayResult result;
    std::string pending;
    long long previous_n = 0;
    auto take_line = [&](const std::string& line) {
        // Hashed before anything else and whether or not `check` is set, so both runs cover the
        // same lines, frame records or not.
        hash_bytes(result.trace_hash, line.data(), line.size());
        hash_bytes(result.trace_hash, "\n", 1);
        if (line.compare(0, 15, "{\"ev\":\"frame\",\"") == 0) {
            ++result.frames;
            // After a first fault the rest of the trace is still counted and hashed, but the
            // earliest fault is kept, as later ones may follow from it.
            if (!check || !result.first_fault.empty())
                return;
            FrameView f;
            std::string fault;
            if (read_frame(line, f, fault)) {
                // Frames 1, 998, 1995 and so on are parsed in full; starting at 1 means that even
                // a short run is compared once.
                if (result.frames % FULL_PARSE_EVERY == 1 && !same_view(f, parse_frame_fully(line)))
                    fault = "the quick reader and the JSON parser disagree";
                else
                    fault = broken_invariant(f, previous_n);
            }
            previous_n = f.n;
            if (!fault.empty())
                result.first_fault = "frame " + std::to_string(result.frames) + ": " + fault + "\n" +
                                     line.substr(0, 400);
        } else if (line.compare(0, 12, "{\"ev\":\"end\",") == 0) {
            nlohmann::json end = nlohmann::json::parse(line);
            result.end_frames = end.at("frames");
        }
    };
    ChildSetup setup;
    setup.on_stdout = [&](const char* bytes, size_t n) {
        // Chunks can end anywhere: one and a half lines hand on the whole line and keep the half
        // until its newline comes.
        pending.append(bytes, n);
        size_t start = 0;
        for (size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
            take_line(pending.substr(start, nl - start));
        pending.erase(0, start);
    };
    const ChildRun run = run_child(VELO_REPLAY_PATH, {"--data", VELO_SOURCE_DIR, script_path}, setup);
    result.status = run.status;
    result.stderr_text = run.err;
    // What is left has no newline, so the output stopped inside a line. An earlier fault takes
    // precedence.
    if (!pending.empty() && result.first_fault.empty())
        result.first_fault = "the trace ends inside a line";
    return result;
}

class programs_long_play : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(programs_long_play, random_scripts_keep_every_frame_invariant_and_replay_identically)
{
    const int shard = GetParam();
    const uint64_t wanted = frames_wanted();
    // Rounds up so the shards together do not fall short: 10 wanted frames give 3 a shard, 12 in
    // all.
    const uint64_t shard_frames = (wanted + LONG_PLAY_SHARDS - 1) / LONG_PLAY_SHARDS;
    const ScratchDir scratch("velo-long-play");

    uint64_t frames = 0, scripts = 0;
    const auto started = std::chrono::steady_clock::now();
    for (uint32_t i = 0; frames < shard_frames; ++i) {
        // Shards lie 100,000 seeds apart, so they play different scripts as long as none needs
        // that many: shard 3 with no base has 300000, 300001 and on.
        const uint32_t seed = seed_base() + uint32_t(shard) * 100000u + i;
        // Title waits take polls too, so ask for a little more than is left.
        const uint64_t polls = std::min<uint64_t>(FRAMES_PER_SCRIPT, shard_frames - frames) * 11 / 10 +
                               50;
        const std::string path = scratch / ("seed-" + std::to_string(seed) + ".txt");
        write_file(path, make_script(seed, polls));

        PlayResult first = play(path, true);
        ASSERT_EQ(first.status, 0) << "seed " << seed << "\n" << first.stderr_text;
        ASSERT_EQ(first.first_fault, "") << "seed " << seed << " (script kept in " << path << ")";
        // Sets the frame records read here against the number the replay itself reports at the
        // end, so lost lines show.
        ASSERT_EQ(first.end_frames, first.frames) << "seed " << seed;
        // With zero frames the loop would make no progress towards shard_frames.
        ASSERT_GT(first.frames, 0u) << "seed " << seed;
        PlayResult second = play(path, false);
        ASSERT_EQ(second.status, 0) << "seed " << seed << "\n" << second.stderr_text;
        ASSERT_EQ(second.trace_hash, first.trace_hash) << "seed " << seed << ": a second run differs";

        frames += first.frames;
        ++scripts;
        if (wanted > CI_FRAMES)
            std::printf("long play shard %d: seed %u, %llu frames, %llu so far\n", shard, seed,
                        static_cast<unsigned long long>(first.frames),
                        static_cast<unsigned long long>(frames));
        std::fflush(stdout);
        // A failed assertion returns earlier, so a script that found a fault is not removed here.
        std::remove(path.c_str());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("long play shard %d: %llu scripts, %llu frames checked and each run twice, %.0f s\n",
                shard, static_cast<unsigned long long>(scripts), static_cast<unsigned long long>(frames),
                seconds);
}

INSTANTIATE_TEST_SUITE_P(shards, programs_long_play, ::testing::Range(0, LONG_PLAY_SHARDS));

TEST(programs_long_play_scripts, every_script_uses_every_button)
{
    // Two even and two odd seeds, since odd ones open with the clearing of level 1.
    for (uint32_t seed : {0u, 1u, 100000u, 300007u}) {
        const std::string script = make_script(seed, FRAMES_PER_SCRIPT);
        // The space before and the newline after match whole words: L must not be found in LEFT,
        // nor UP in VOLUP.
        for (const char* b :
             {"UP", "DOWN", "LEFT", "RIGHT", "START", "SELECT", "L", "R", "A", "B", "VOLUP", "VOLDOWN"})
            EXPECT_NE(script.find(std::string(" ") + b + "\n"), std::string::npos) << seed << " " << b;
    }
}
