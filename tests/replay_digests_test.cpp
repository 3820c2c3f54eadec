// Every script under tests/replays/ against the SHA-256 of its whole trace,
// pinned beside it as NAME.sha256: a change in any record of any frame
// fails here, even where no other test looks.
#include "replay_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path REPLAYS = fs::path(VELO_SOURCE_DIR) / "tests" / "replays";

// Gives the script names without .txt. A directory_iterator has no fixed order, so the names are
// sorted to keep the order of the tests stable.
std::vector<std::string> replay_names()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(REPLAYS))
        if (e.path().extension() == ".txt")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Hashes with the system's sha256sum, fed through standard input. It prints the digest, spaces and
// a file name, so the text up to the first space is kept. A failure returns a message that can
// equal no digest, and the comparison then shows it.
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

class replay_digests : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(replay_digests, trace_matches_the_digest_pinned_beside_the_script)
{
    const fs::path script = REPLAYS / (GetParam() + ".txt");
    const fs::path pin = REPLAYS / (GetParam() + ".sha256");
    ASSERT_TRUE(fs::exists(pin)) << pin << " is missing: tests/pin-replays.sh writes it";
    ReplayRun run = run_replay(read_file(script.string()));
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    // Without an end record the run broke off early, and its digest would say nothing about the
    // whole script.
    ASSERT_FALSE(records(run, "end").empty()) << "the run must reach the end of its script";
    std::string pinned = read_file(pin.string());
    // Drops trailing spaces and newlines from the pin. If nothing else is there, find_last_not_of
    // gives npos, npos + 1 wraps to 0, and the whole text is erased.
    pinned.erase(pinned.find_last_not_of(" \n") + 1);
    EXPECT_EQ(sha256_of(read_file(run.trace_path)), pinned)
        << "the trace of " << script.filename().string() << " has changed. If the change of play is "
        << "meant, pin the new traces: cmake --build build-test --target pin-replays";
}

INSTANTIATE_TEST_SUITE_P(replays, replay_digests, testing::ValuesIn(replay_names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // gtest takes only letters, digits and underscores in a parameter
                             // name, so "a-b" becomes "a_b". The results must stay distinct, so
                             // two scripts may not differ in punctuation alone.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The digest test starts from the scripts, so a pin whose script was removed or renamed would go
// unnoticed without this check.
TEST(replay_digests_files, every_pinned_digest_has_its_script)
{
    for (const fs::directory_entry& e : fs::directory_iterator(REPLAYS))
        if (e.path().extension() == ".sha256") {
            fs::path script = e.path();
            EXPECT_TRUE(fs::exists(script.replace_extension(".txt"))) << e.path() << " pins no script";
        }
}
