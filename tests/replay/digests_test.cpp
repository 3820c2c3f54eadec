// Every script under tests/pinned/ against the SHA-256 of its whole trace,
// pinned beside it as NAME.sha256: a change in any record of any frame
// fails here, even where no other test looks. The pin also holds a digest
// per stretch of frames, so a failure names the first stretch that differs.
#include "replay_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path REPLAYS = fs::path(VELO_SOURCE_DIR) / "tests" / "pinned";

std::vector<std::string> replay_names()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(REPLAYS))
        if (e.path().extension() == ".txt")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string sha256_of(const std::string& bytes)
{
    ChildSetup setup;
    setup.stdin_text = bytes;
    setup.host_program = true;
    const ChildRun run = run_child("/usr/bin/sha256sum", {}, setup);
    if (!run.exited || run.status != 0)
        return "sha256sum failed: " + run.err;
    return run.out.substr(0, run.out.find(' '));
}

// As tests/pinned/pin-replays.sh cuts them: stretch k holds frames 100k+1 to
// 100k+100 with the records that come before each of them; what follows
// the last frame goes with the stretch after it.
constexpr int FRAMES_PER_STRETCH = 100;

struct Stretch {
    int first_line = 0; // 1-based, in the trace
    int last_line = 0;
    std::string text;
};

std::vector<Stretch> cut_into_stretches(const std::string& trace)
{
    std::vector<Stretch> stretches;
    std::istringstream lines(trace);
    std::string line;
    int frames = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        const size_t k = size_t(frames / FRAMES_PER_STRETCH);
        if (stretches.size() <= k) {
            stretches.resize(k + 1);
            stretches[k].first_line = number;
        }
        stretches[k].last_line = number;
        stretches[k].text += line + "\n";
        if (line.rfind("{\"ev\":\"frame\"", 0) == 0)
            ++frames;
    }
    return stretches;
}

struct Pin {
    std::string whole;
    std::vector<std::string> stretches; // "frames A-B DIGEST"
};

Pin read_pin(const std::string& text)
{
    Pin pin;
    std::istringstream lines(text);
    std::getline(lines, pin.whole);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            pin.stretches.push_back(line);
    return pin;
}

std::string stretch_line(size_t k, const std::string& digest)
{
    return "frames " + std::to_string(k * FRAMES_PER_STRETCH + 1) + "-" +
           std::to_string((k + 1) * FRAMES_PER_STRETCH) + " " + digest;
}

// Where the trace first parts from the pin, and how to see it.
std::string first_difference(const std::string& trace, const Pin& pin, const std::string& script)
{
    const std::vector<Stretch> stretches = cut_into_stretches(trace);
    for (size_t k = 0; k < std::max(stretches.size(), pin.stretches.size()); ++k) {
        const std::string now = k < stretches.size() ? stretch_line(k, sha256_of(stretches[k].text)) : "";
        const std::string pinned = k < pin.stretches.size() ? pin.stretches[k] : "";
        if (now == pinned)
            continue;
        if (k >= stretches.size())
            return "the trace now ends before the pinned stretch '" + pinned + "'";
        const std::string first = std::to_string(stretches[k].first_line);
        const std::string last = std::to_string(stretches[k].last_line);
        return "the first stretch that differs is " + now.substr(0, now.rfind(' ')) + " (lines " +
               first + " to " + last + " of the trace); see its records from the repository with: " +
               VELO_REPLAY_PATH + " --data . " + script + " | sed -n '" + first + "," + last + "p'";
    }
    return "every stretch matches its pin, yet the whole differs: pin it again";
}

class replay_digests : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(replay_digests, trace_matches_the_digest_pinned_beside_the_script)
{
    const fs::path script = REPLAYS / (GetParam() + ".txt");
    const fs::path pin = REPLAYS / (GetParam() + ".sha256");
    ASSERT_TRUE(fs::exists(pin)) << pin << " is missing: tests/pinned/pin-replays.sh writes it";
    ReplayRun run = run_replay(read_file(script.string()));
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    ASSERT_FALSE(records(run, "end").empty()) << "the run must reach the end of its script";
    const Pin pinned = read_pin(read_file(pin.string()));
    const std::string trace = read_file(run.trace_path);
    if (sha256_of(trace) == pinned.whole)
        return;
    const std::string relative = "tests/pinned/" + script.filename().string();
    ADD_FAILURE() << "the trace of " << relative << " has changed: "
                  << first_difference(trace, pinned, relative)
                  << ". If the change of play is meant, pin the new traces: "
                  << "cmake --build build-test --target pin-replays";
}

// The test and tests/pinned/pin-replays.sh must cut a trace alike, or a failure
// would name the wrong stretch.
TEST(replay_digests_files, stretches_hold_a_hundred_frames_with_what_leads_up_to_them)
{
    std::string trace;
    for (int n = 1; n <= 201; ++n)
        trace += "{\"ev\":\"sfx\"}\n{\"ev\":\"frame\",\"n\":" + std::to_string(n) + "}\n";
    trace += "{\"ev\":\"end\"}\n";
    const std::vector<Stretch> stretches = cut_into_stretches(trace);
    ASSERT_EQ(stretches.size(), 3u);
    EXPECT_EQ(stretches[0].first_line, 1);
    EXPECT_EQ(stretches[0].last_line, 200);
    EXPECT_EQ(stretches[1].first_line, 201);
    EXPECT_EQ(stretches[2].first_line, 401);
    EXPECT_EQ(stretches[2].last_line, 403);
    EXPECT_EQ(stretches[2].text, "{\"ev\":\"sfx\"}\n{\"ev\":\"frame\",\"n\":201}\n{\"ev\":\"end\"}\n");
}

INSTANTIATE_TEST_SUITE_P(replays, replay_digests, testing::ValuesIn(replay_names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(replay_digests_files, every_pinned_digest_has_its_script)
{
    for (const fs::directory_entry& e : fs::directory_iterator(REPLAYS))
        if (e.path().extension() == ".sha256") {
            fs::path script = e.path();
            EXPECT_TRUE(fs::exists(script.replace_extension(".txt"))) << e.path() << " pins no script";
            const Pin pin = read_pin(read_file(e.path().string()));
            EXPECT_EQ(pin.whole.size(), 64u) << e.path() << ": its first line is the whole trace's digest";
            EXPECT_FALSE(pin.stretches.empty()) << e.path() << " pins no stretches: tests/pinned/pin-replays.sh writes them";
        }
}
