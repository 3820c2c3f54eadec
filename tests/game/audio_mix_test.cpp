// What the mixer really puts out: scripted runs at the game's own pace with
// SDL's disk audio driver, the captured samples checked for clipping and the
// effects' loudness against the music under them.
#include "child_process.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<int>;

// The mixer fills the device a buffer at a time, so an effect starts at a
// buffer's first sample.
constexpr size_t MIX_BUFFER = 1024;
// SDL pins a clipped mix of this format one step inside the rails.
constexpr int CLIPPED_LOW = -32767, CLIPPED_HIGH = 32766;
constexpr double MAX_EFFECT_OVER_MUSIC_DB = 10.0;

// A 16-bit PCM mono WAV file's samples; empty when it is anything else.
Samples read_wav(const std::string& path)
{
    const std::string bytes = read_file(path);
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    Samples out;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return out;
    bool pcm16_mono = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = u32(at + 4);
        const size_t body = at + 8;
        if (body + size > bytes.size())
            break;
        if (id == "fmt ")
            pcm16_mono = size >= 16 && (u32(body) & 0xFFFF) == 1 && (u32(body) >> 16) == 1 &&
                         (u32(body + 12) >> 16) == 16;
        if (id == "data" && pcm16_mono)
            for (size_t i = body; i + 1 < body + size; i += 2)
                out.push_back(int16_t(uint16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8)));
        at = body + size + (size & 1);
    }
    return out;
}

// The disk driver's raw capture, unsigned 16-bit little-endian as the game
// opens the device. SDL may open it in stereo and write the mono mix to both
// channels; then one channel is kept.
Samples read_capture(const std::string& path)
{
    const std::string bytes = read_file(path);
    Samples all;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        all.push_back(int(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8) - 32768);
    bool doubled = all.size() % 2 == 0;
    for (size_t i = 0; doubled && i < all.size(); i += 2)
        doubled = all[i] == all[i + 1];
    if (!doubled)
        return all;
    Samples mono;
    for (size_t i = 0; i < all.size(); i += 2)
        mono.push_back(all[i]);
    return mono;
}

double rms(const Samples& s, size_t from, size_t n)
{
    double sum = 0;
    for (size_t i = from; i < from + n && i < s.size(); ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(n));
}

double db(double ratio)
{
    return 20.0 * std::log10(ratio);
}

struct Effect {
    std::string name; // as the trace names it
    Samples samples;
};

struct Onset {
    const Effect* effect;
    size_t at;
    int copies;  // the same effect started in the same buffer more than once
    double gain; // how many copies the capture seems to hold
};

// Rises and falls: the music's low notes weigh little here, the effects'
// noise and square edges much.
Samples slopes(const Samples& s)
{
    Samples d(s.size());
    for (size_t i = 1; i < s.size(); ++i)
        d[i] = s[i] - s[i - 1];
    return d;
}

struct Peak {
    size_t at;
    double gain;
};

// Where the effect starts in the capture: the `starts` buffers whose
// following stretch holds most of a copy of it, found by correlating slopes
// (an effect cut off by the end of the run is matched as far as it goes).
std::vector<Onset> find_onsets(const Samples& capture, const Effect& effect, size_t starts)
{
    const Samples c = slopes(capture);
    const Samples e = slopes(effect.samples);
    std::vector<double> gain;
    for (size_t at = 0; at < c.size(); at += MIX_BUFFER) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < e.size() && at + i < c.size(); ++i) {
            dot += double(c[at + i]) * e[i];
            energy += double(e[i]) * e[i];
        }
        gain.push_back(energy > 0 ? dot / energy : 0);
    }
    std::vector<Peak> peaks;
    for (size_t b = 0; b < gain.size(); ++b)
        if ((b == 0 || gain[b] > gain[b - 1]) && (b + 1 == gain.size() || gain[b] >= gain[b + 1]))
            peaks.push_back({b * MIX_BUFFER, gain[b]});
    std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.gain > b.gain; });
    peaks.resize(std::min(peaks.size(), starts));
    std::vector<Onset> found;
    for (const Peak& p : peaks)
        found.push_back({&effect, p.at, int(std::lround(p.gain)), p.gain});
    return found;
}

// For each frame in which the game asked for the effect, how many copies:
// the mixer starts the copies asked for in one frame in one buffer.
std::vector<int> copies_per_frame(const std::vector<nlohmann::json>& trace, const std::string& name)
{
    std::vector<int> copies;
    bool counted = false;
    for (const nlohmann::json& r : trace) {
        if (r.at("ev") == "frame") {
            counted = false;
        } else if (r.at("ev") == "sfx" && r.at("name") == name) {
            if (!counted)
                copies.push_back(0);
            ++copies.back();
            counted = true;
        }
    }
    return copies;
}

struct MixRun {
    int status = -1;
    std::string stderr_text;
    std::vector<nlohmann::json> trace;
    Samples capture;
    std::vector<Effect> effects;
    std::vector<Onset> onsets;
};

MixRun run_with_disk_audio(const std::string& script)
{
    ScratchDir scratch("velo-audio-test");
    const std::string capture = scratch.path + "/mix.raw";
    const std::string trace = scratch.path + "/trace.jsonl";
    std::ofstream(scratch.path + "/script.txt") << script;
    ChildSetup setup;
    setup.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture}};
    setup.give_up_seconds = 120;
    MixRun run;
    const ChildRun child = run_child(
        VELO_REPLAY_PATH,
        {"--data", VELO_SOURCE_DIR, "--paced", "--trace", trace, scratch.path + "/script.txt"}, setup);
    run.status = child.status;
    run.stderr_text = child.err;
    std::istringstream lines(read_file(trace));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            run.trace.push_back(nlohmann::json::parse(line));
    run.capture = read_capture(capture);
    run.effects = {{"dig", read_wav(VELO_SOURCE_DIR "/velodat/dig.wav")},
                   {"gold", read_wav(VELO_SOURCE_DIR "/velodat/get.wav")}};
    for (const Effect& e : run.effects) {
        const std::vector<int> copies = copies_per_frame(run.trace, e.name);
        std::vector<Onset> found = find_onsets(run.capture, e, copies.size());
        std::sort(found.begin(), found.end(),
                  [](const Onset& a, const Onset& b) { return a.at < b.at; });
        for (size_t i = 0; i < found.size(); ++i)
            found[i].copies = copies[i];
        run.onsets.insert(run.onsets.end(), found.begin(), found.end());
    }
    std::sort(run.onsets.begin(), run.onsets.end(),
              [](const Onset& a, const Onset& b) { return a.at < b.at; });
    return run;
}

int count_sfx(const MixRun& run, const std::string& name)
{
    int n = 0;
    for (const nlohmann::json& r : run.trace)
        n += r.at("ev") == "sfx" && r.at("name") == name;
    return n;
}

int count_found(const MixRun& run, const std::string& name)
{
    int n = 0;
    for (const Onset& o : run.onsets)
        n += o.effect->name == name ? o.copies : 0;
    return n;
}

size_t full_scale_samples(const Samples& s)
{
    size_t n = 0;
    for (int v : s)
        n += v <= CLIPPED_LOW || v >= CLIPPED_HIGH;
    return n;
}

int peak(const Samples& s)
{
    int p = 0;
    for (int v : s)
        p = std::max(p, std::abs(v));
    return p;
}

// The capture with every effect found taken out: what the music alone gave.
Samples music_alone(const MixRun& run)
{
    Samples music = run.capture;
    for (const Onset& o : run.onsets)
        for (size_t i = 0; i < o.effect->samples.size() && o.at + i < music.size(); ++i)
            music[o.at + i] -= o.copies * o.effect->samples[i];
    return music;
}

// Each effect's loudness over its whole length against the music's over the
// same stretch, in dB; a copy started twice counts as one louder effect.
std::vector<double> effect_over_music_db(const MixRun& run)
{
    const Samples music = music_alone(run);
    std::vector<double> diffs;
    for (const Onset& o : run.onsets) {
        const size_t n = o.effect->samples.size();
        diffs.push_back(db(o.copies * rms(o.effect->samples, 0, n) / rms(music, o.at, n)));
    }
    return diffs;
}

void print_figures(const char* what, const MixRun& run)
{
    std::string levels;
    for (const Onset& o : run.onsets) {
        char one[64];
        std::snprintf(one, sizeof one, " %s%s %+.1f (%.2f)", o.copies > 1 ? "2x" : "",
                      o.effect->name.c_str(), effect_over_music_db(run)[size_t(&o - run.onsets.data())],
                      o.gain);
        levels += one;
    }
    std::printf("%s: %zu samples, peak %d, %zu at full scale; effect over music (dB):%s\n", what,
                run.capture.size(), peak(run.capture), full_scale_samples(run.capture), levels.c_str());
}

// The scripts' frames lie under the buttons; VOLUP held from the first frame
// reaches the top volume, 120, in twenty frames without changing the play.
std::string with_volume_up(const std::string& script)
{
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t") != std::string::npos)
            out += line + " VOLUP\n";
    }
    return out;
}

// Two digs in phase (A and B) and a gold piece, all in frame 12.
const std::string BOTH_EFFECTS_AT_ONCE = "START\n-\nRIGHT\nRIGHT\n3 -\n5 RIGHT\nA B\n30 -\n";

void expect_effects_found_as_traced(const MixRun& run)
{
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    ASSERT_FALSE(run.capture.empty());
    for (const Effect& e : run.effects) {
        ASSERT_FALSE(e.samples.empty()) << e.name;
        EXPECT_EQ(count_found(run, e.name), count_sfx(run, e.name)) << e.name;
    }
}

// Over quiet music a match is clear: the capture holds about as many copies
// as the game asked for.
void expect_clear_matches(const MixRun& run)
{
    for (const Onset& o : run.onsets)
        EXPECT_NEAR(o.gain, o.copies, 0.5) << o.effect->name << " at sample " << o.at;
}

} // namespace

TEST(game_audio_mix, at_volume_20_no_effect_is_more_than_10_db_over_the_music)
{
    const MixRun clear = run_with_disk_audio(
        read_file(VELO_SOURCE_DIR "/tests/pinned/clear_level_1.txt"));
    const MixRun both = run_with_disk_audio(BOTH_EFFECTS_AT_ONCE);
    for (const MixRun* run : {&clear, &both}) {
        expect_effects_found_as_traced(*run);
        expect_clear_matches(*run);
        print_figures(run == &clear ? "level 1 clear, volume 20" : "two digs and gold, volume 20", *run);
        EXPECT_EQ(full_scale_samples(run->capture), 0u);
        for (double d : effect_over_music_db(*run))
            EXPECT_LE(d, MAX_EFFECT_OVER_MUSIC_DB);
    }
    EXPECT_GT(count_sfx(clear, "gold"), 0);
    EXPECT_GT(count_sfx(clear, "dig"), 0);
}

TEST(game_audio_mix, at_volume_120_music_and_every_effect_at_once_stay_below_full_scale)
{
    const MixRun clear = run_with_disk_audio(
        with_volume_up(read_file(VELO_SOURCE_DIR "/tests/pinned/clear_level_1.txt")));
    // Standing still on the start ledge while the volume rises.
    const MixRun both = run_with_disk_audio("START\n25 VOLUP\n" + BOTH_EFFECTS_AT_ONCE.substr(6));
    for (const MixRun* run : {&clear, &both}) {
        expect_effects_found_as_traced(*run);
        print_figures(run == &clear ? "level 1 clear, volume 120" : "two digs and gold, volume 120",
                      *run);
        EXPECT_EQ(full_scale_samples(run->capture), 0u);
        int frames_at_120 = 0;
        for (const nlohmann::json& r : run->trace)
            frames_at_120 += r.at("ev") == "frame" && r.at("music_volume") == 120;
        EXPECT_GT(frames_at_120, 30);
    }
    // Both digs and the gold piece started in one buffer.
    bool all_three = false;
    for (const Onset& d : both.onsets)
        for (const Onset& g : both.onsets)
            all_three |= d.effect->name == "dig" && d.copies == 2 && g.effect->name == "gold" &&
                         d.at == g.at;
    EXPECT_TRUE(all_three);
}
