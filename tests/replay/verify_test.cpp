// velo-replay --verify: a proof clears its level only when the game shows
// the level's clear before the script is used up; one input changed breaks
// it; a bad proof or pack plays nothing and says where.
#include "child_process.h"
#include "tiny_pack.h"

#include "files/pack_file.h"
#include "state/pack.h"
#include "state/sha256.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using fixture::tiny_level;
const std::string& CLEARING = fixture::TINY_LEVEL_CLEARING;
const std::string& EDITED = fixture::TINY_LEVEL_EDITED;

// Splits a script into the list of lines a pack level carries: "START\n2 RIGHT\n" gives START and
// 2 RIGHT. The script must end in a newline. An empty script gives an empty list, which is a level
// without a proof.
std::vector<std::string> proof_lines(const std::string& script)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        lines.push_back(script.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Builds the text of a pack with one tiny level per entry, named Tiny 1, Tiny 2 and so on. An
// empty entry still adds its level, just without a proof.
std::string tiny_pack(const std::vector<std::string>& proofs)
{
    Pack pack{"Tiny", "Tests", "CC0-1.0", {}};
    for (size_t i = 0; i < proofs.size(); ++i) {
        pack.levels.push_back(tiny_level("Tiny " + std::to_string(i + 1)));
        pack.levels.back().proof = proof_lines(proofs[i]);
    }
    return write_pack(pack);
}

// What one run left behind: the raw child result, and its standard output parsed as one JSON
// object per line.
struct Verified {
    ChildRun child;
    std::vector<nlohmann::json> lines;
};

// Writes the pack and any recordings into dir and runs the tool on them. Recordings are passed in
// level order, s0.txt for level 1. With none given, the proofs inside the pack are what is played.
Verified verify(const ScratchDir& dir, const std::string& pack_text,
                const std::vector<std::string>& scripts = {})
{
    EXPECT_TRUE(write_file(dir / "p.pack", pack_text));
    std::vector<std::string> args = {"--verify", dir / "p.pack", "--data", VELO_SOURCE_DIR};
    for (size_t i = 0; i < scripts.size(); ++i) {
        const std::string path = dir / ("s" + std::to_string(i) + ".txt");
        EXPECT_TRUE(write_file(path, scripts[i]));
        args.push_back(path);
    }
    ChildSetup setup;
    // Several levels may be played in one child, so the limit is generous. It bounds a run that
    // hangs.
    setup.give_up_seconds = 120;
    Verified v;
    v.child = run_child(VELO_REPLAY_PATH, args, setup);
    // parse throws on text that is not JSON, so a stray line on standard output fails the test.
    for (const std::string& line : lines_of(v.child.out))
        v.lines.push_back(nlohmann::json::parse(line));
    return v;
}

} // namespace

// Each level must get its own line, cleared or not, and the status is 0 just when all of them are
// cleared. The mixed rows show that one failure neither stops the other level from being played
// nor hides its result.
TEST(replay_verify, a_line_per_level_and_the_status_say_which_levels_are_cleared)
{
    struct Case {
        const char* what;
        std::vector<std::string> proofs;  // carried in the pack
        std::vector<std::string> scripts; // given on the command line
        std::vector<bool> cleared;
        std::vector<const char*> ends;
        int status;
    };
    // clang-format off
    const Case cases[] = {
        {"a carried proof", {CLEARING}, {}, {true}, {"cleared"}, 0},
        {"a recording per level", {"", ""}, {CLEARING, CLEARING}, {true, true}, {"cleared", "cleared"}, 0},
        {"one input edited", {EDITED}, {}, {false}, {"script_used_up"}, 1},
        {"used up before the gold", {"START\n2 RIGHT\n"}, {}, {false}, {"script_used_up"}, 1},
        {"a level without a proof", {CLEARING, ""}, {}, {true, false}, {"cleared", "no_proof"}, 1},
        {"an edited recording beside a good one", {"", ""}, {EDITED, CLEARING}, {false, true},
         {"script_used_up", "cleared"}, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("velo-verify");
        const std::string pack = tiny_pack(c.proofs);
        const Verified v = verify(dir, pack, c.scripts);
        ASSERT_TRUE(v.child.exited) << v.child.err;
        EXPECT_EQ(v.child.status, c.status) << v.child.err;
        // Fatal, because the loop below uses the same index for the output lines and for the
        // expected values.
        ASSERT_EQ(v.lines.size(), c.cleared.size()) << v.child.out;
        for (size_t i = 0; i < v.lines.size(); ++i) {
            const nlohmann::json& line = v.lines[i];
            // Levels are numbered from 1 in the output and from 0 in the pack.
            EXPECT_EQ(line["level"], i + 1);
            EXPECT_EQ(line["name"], "Tiny " + std::to_string(i + 1));
            EXPECT_EQ(line["cleared"], bool(c.cleared[i]));
            EXPECT_EQ(line["end"], c.ends[i]);
            // The digest is taken over the exact pack text, so every line tells which pack the
            // result belongs to.
            EXPECT_EQ(line["sha256"], sha256_hex(pack));
            if (c.cleared[i]) {
                EXPECT_GT(line["frames"].get<int>(), 0);
            }
        }
    }
}

TEST(replay_verify, a_cleared_level_counts_the_frames_up_to_its_clear_alone)
{
    ScratchDir dir("velo-verify");
    const Verified short_run = verify(dir, tiny_pack({CLEARING}));
    // The same proof with 5000 idle polls added. The frame count must not grow, so counting has to
    // stop at the clear and not at the end of the script.
    const Verified long_run = verify(dir, tiny_pack({CLEARING + "5000 -\n"}));
    ASSERT_EQ(short_run.lines.size(), 1u);
    ASSERT_EQ(long_run.lines.size(), 1u);
    EXPECT_EQ(short_run.lines[0]["frames"], long_run.lines[0]["frames"]);
    EXPECT_LT(short_run.lines[0]["frames"].get<int>(), 30);
}

// Each fault must be found before anything is played: status 2, no level line at all, and one line
// of error.
TEST(replay_verify, a_bad_pack_script_or_command_line_plays_nothing_and_says_where)
{
    struct Case {
        const char* what;
        std::string pack;
        std::vector<std::string> scripts;
        std::string message;
    };
    // The proof in this pack is good, so in the recording row the fault can come from s0.txt
    // alone.
    const std::string good = tiny_pack({CLEARING});
    // clang-format off
    const Case cases[] = {
        // 5 lines of head, a blank, level:, 30 rows, proof:, START, JUMP.
        {"a bad button in a proof", tiny_pack({"START\nJUMP\n"}), {},
         "p.pack:40: unknown button 'JUMP' (level 1's proof)"},
        {"a bad button in a second level's proof", tiny_pack({CLEARING, "START\nJUMP\n"}), {},
         "p.pack:75: unknown button 'JUMP' (level 2's proof)"},
        {"a bad recording", good, {"START\n0 RIGHT\n"}, "s0.txt:2: count out of range"},
        {"not a pack", "velo-pack 2\n", {}, "p.pack:1:11: pack format version"},
        {"a script too few", tiny_pack({"", ""}), {CLEARING},
         "has 2 levels but 1 scripts were given"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("velo-verify");
        const Verified v = verify(dir, c.pack, c.scripts);
        ASSERT_TRUE(v.child.exited);
        EXPECT_EQ(v.child.status, 2);
        EXPECT_EQ(v.child.out, "");
        EXPECT_EQ(lines_of(v.child.err).size(), 1u) << v.child.err;
        // Searched for anywhere in the text, because the scratch folder's path may stand before
        // the file name.
        EXPECT_NE(v.child.err.find(c.message), std::string::npos) << v.child.err;
    }
}

// The committed proofs clear their levels; each with its first dig left
// out clears nothing.
TEST(replay_verify, the_committed_proofs_clear_their_levels_and_one_input_less_does_not)
{
    ScratchDir dir("velo-verify");
    // The file is used twice: its raw text is what the tool plays, and the parsed copy below tells
    // which levels carry a proof.
    const Verified proven = verify(dir, read_file(VELO_SOURCE_DIR "/packs/velo-proven.pack"));
    const Pack pack = [] {
        Pack p;
        std::string error;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns one.
        EXPECT_TRUE(read_pack_file(VELO_SOURCE_DIR "/packs/velo-proven.pack", p, error)) << error;
        return p;
    }();
    ASSERT_EQ(proven.lines.size(), pack.levels.size());
    bool all_proven = true;
    for (size_t i = 0; i < pack.levels.size(); ++i) {
        // Works in both directions: a level with a proof must be cleared, and one without must be
        // reported as not cleared.
        EXPECT_EQ(proven.lines[i]["cleared"], !pack.levels[i].proof.empty()) << i + 1;
        all_proven = all_proven && !pack.levels[i].proof.empty();
    }
    EXPECT_EQ(proven.child.status, all_proven ? 0 : 1);

    // Matches a line whose button is A or B with nothing or a space after it. A line that starts
    // with a count, such as "3 A", is not matched.
    const auto is_dig = [](const std::string& line) {
        return (line[0] == 'A' || line[0] == 'B') && (line.size() == 1 || line[1] == ' ');
    };
    for (size_t level = 0; level < pack.levels.size(); ++level) {
        if (pack.levels[level].proof.empty())
            continue;
        SCOPED_TRACE("level " + std::to_string(level + 1));
        // Copied anew from the intact pack for each level, so a single proof is damaged in any
        // run.
        Pack edited = pack;
        std::vector<std::string>& proof = edited.levels[level].proof;
        const auto dig = std::find_if(proof.begin(), proof.end(), is_dig);
        ASSERT_NE(dig, proof.end());
        // The dig becomes an idle poll and the line stays in place. Removing it would shift all
        // later inputs by one poll and test something else.
        dig->replace(0, 1, "-");
        const Verified broken = verify(dir, write_pack(edited));
        ASSERT_EQ(broken.lines.size(), pack.levels.size());
        EXPECT_EQ(broken.lines[level]["cleared"], false);
        // One level not cleared is enough for status 1, whatever the other levels gave.
        EXPECT_EQ(broken.child.status, 1);
    }
}
