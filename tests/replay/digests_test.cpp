// Every script under tests/pinned/ against the SHA-256 of its whole trace,
// pinned beside it as NAME.sha256: a change in any record of any frame
// fails here, even where no other test looks. The pin also holds a digest
// per stretch of frames, so a failure names the first stretch that differs.
#include "replay/digests.h"
#include "replay_support.h"
#include "state/sha256.h"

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

// Gives the script names without folder or extension; the test adds ".txt" and ".sha256" back to
// find each pair.
std::vector<std::string> replay_names()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(REPLAYS))
        if (e.path().extension() == ".txt")
            names.push_back(e.path().stem().string());
    // A directory is listed in no set order, so sorting keeps the tests in the same order on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

struct Pin {
    std::string whole;
    std::vector<std::string> stretches; // "frames A-B DIGEST"
};

// The first line is the digest of the whole trace and each later line that is not empty pins one
// stretch, in order. An empty text gives an empty digest and no stretches.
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

// Where the trace first parts from the pin, and how to see it.
std::string first_difference(const std::string& trace, const Pin& pin, const std::string& script)
{
    const std::vector<TraceStretch> stretches = cut_into_stretches(trace);
    for (size_t k = 0; k < std::max(stretches.size(), pin.stretches.size()); ++k) {
        const std::string now = k < stretches.size() ? stretch_pin_line(k, stretches[k]) : "";
        const std::string pinned = k < pin.stretches.size() ? pin.stretches[k] : "";
        if (now == pinned)
            continue;
        if (k >= stretches.size())
            return "the trace now ends before the pinned stretch '" + pinned + "'";
        const std::string first = std::to_string(stretches[k].first_line);
        const std::string last = std::to_string(stretches[k].last_line);
        return "the first stretch that differs is " + now.substr(0, now.rfind(' ')) + " (lines " +
               first + " to " + last +
               " of the trace); see its records from the repository with: " + VELO_REPLAY_PATH +
               " --data . " + script + " | sed -n '" + first + "," + last + "p'";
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
    if (sha256_hex(trace) == pinned.whole)
        return;
    const std::string relative = "tests/pinned/" + script.filename().string();
    ADD_FAILURE() << "the trace of " << relative
                  << " has changed: " << first_difference(trace, pinned, relative)
                  << ". If the change of play is meant, pin the new traces: "
                  << "cmake --build build-test --target pin-replays";
}

// The pins are cut so, by velo-replay --digests for tests/pinned/pin-replays.sh
// and here alike; a wrong cut would name the wrong stretch.
TEST(replay_digests_files, stretches_hold_a_hundred_frames_with_what_leads_up_to_them)
{
    std::string trace;
    for (int n = 1; n <= 201; ++n)
        trace += "{\"ev\":\"sfx\"}\n{\"ev\":\"frame\",\"n\":" + std::to_string(n) + "}\n";
    trace += "{\"ev\":\"end\"}\n";
    const std::vector<TraceStretch> stretches = cut_into_stretches(trace);
    ASSERT_EQ(stretches.size(), 3u);
    EXPECT_EQ(stretches[0].first_line, 1);
    EXPECT_EQ(stretches[0].last_line, 200);
    EXPECT_EQ(stretches[1].first_line, 201);
    EXPECT_EQ(stretches[2].first_line, 401);
    EXPECT_EQ(stretches[2].last_line, 403);
    EXPECT_EQ(stretches[2].text, "{\"ev\":\"sfx\"}\n{\"ev\":\"frame\",\"n\":201}\n{\"ev\":\"end\"}\n");
    const std::string pin = trace_pin(trace);
    EXPECT_EQ(pin.substr(0, 65), sha256_hex(trace) + "\n");
    EXPECT_EQ(pin.substr(65), "frames 1-100 " + sha256_hex(stretches[0].text) + "\nframes 101-200 " +
                                  sha256_hex(stretches[1].text) + "\nframes 201-300 " +
                                  sha256_hex(stretches[2].text) + "\n");
    // A last line without its newline is cut as though it had one.
    trace.pop_back();
    EXPECT_EQ(cut_into_stretches(trace).back().text, stretches[2].text);
}

// What pin-replays.sh writes is what this test reads: the tool's pin of a
// pinned script's trace is the pin beside it.
TEST(replay_digests_files, the_tool_writes_the_pin_the_test_reads)
{
    ReplayRun run = run_replay(read_file((REPLAYS / "clear_level_1.txt").string()));
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    const ChildRun pin = run_child(VELO_REPLAY_PATH, {"--digests", run.trace_path});
    ASSERT_TRUE(pin.exited && pin.status == 0) << pin.err;
    EXPECT_EQ(pin.out, read_file((REPLAYS / "clear_level_1.sha256").string()));
}

INSTANTIATE_TEST_SUITE_P(replays, replay_digests, testing::ValuesIn(replay_names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // anything else in a script's name becomes an underscore. Two scripts
                             // whose names differ only there would get the same test name, which
                             // GoogleTest refuses.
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
            EXPECT_EQ(pin.whole.size(), 64u)
                << e.path() << ": its first line is the whole trace's digest";
            EXPECT_FALSE(pin.stretches.empty())
                << e.path() << " pins no stretches: tests/pinned/pin-replays.sh writes them";
        }
}
