// velo-replay --pack: the six built-in levels as a pack play every pinned
// script to the pinned trace, after the one record naming the pack; a pack
// of another length ends at its own last level; a recording is refused on
// a pack it was not made on; a bad pack runs nothing.
#include "replay_support.h"

#include "files/pack_file.h"
#include "replay/proof_check.h"
#include "replay/script.h"
#include "state/levels.h"
#include "state/pack.h"
#include "state/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A script and its digest share a stem here: name.txt is paired with name.sha256, and the test
// that walks this folder swaps the extension to get from one to the other. The two must be added,
// renamed or removed together.
const fs::path REPLAYS = fs::path(VELO_SOURCE_DIR) / "tests" / "pinned";
const std::string VELO_PACK = VELO_SOURCE_DIR "/packs/velo.pack";
const std::string PROVEN_PACK = VELO_SOURCE_DIR "/packs/velo-proven.pack";

// With no newline in the text, find gives npos and substr returns the whole of it, so a digest
// file reads the same with or without a final newline.
std::string first_line(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Built as raw text rather than as a JSON value, because it is compared with the trace's first
// line byte for byte: key order and spacing count too.
std::string pack_record_of(const std::string& pack_text, int levels)
{
    return "{\"ev\":\"pack\",\"sha256\":\"" + sha256_hex(pack_text) +
           "\",\"levels\":" + std::to_string(levels) + "}";
}

// A pack of the built-in levels chosen, in the order given (from 1).
std::string pack_of_levels(const std::vector<int>& levels)
{
    // The full set stays untouched as the source while the copy keeps its title, author and
    // licence and has its levels filled anew. That lets the caller reorder or repeat levels.
    const Pack six = built_in_pack();
    Pack pack = six;
    pack.levels.clear();
    // Numbers count from 1 and are not checked, so each must lie between 1 and the number of
    // built-in levels: {4, 1} takes six.levels[3] and then six.levels[0].
    for (int level : levels)
        pack.levels.push_back(six.levels[level - 1]);
    return write_pack(pack);
}

std::string proof_text(const PackLevel& level)
{
    // The proof is kept as lines without their ends; each gets its newline back so that the result
    // can be parsed or replayed as an ordinary script.
    std::string text;
    for (const std::string& line : level.proof)
        text += line + "\n";
    return text;
}

// The records of a run up to its first clear (or ending), frames without
// the level's place in its pack, which is all a level alone tells apart.
std::vector<nlohmann::json> up_to_clear(const ReplayRun& run)
{
    std::vector<nlohmann::json> kept;
    // Each record is taken by value because a field is erased from it below; the run's own trace
    // must stay whole for the caller, which compares sizes with it.
    for (nlohmann::json r : run.trace) {
        // Stops before the banner is kept, so the result never holds the clear itself. With no
        // such banner the loop runs to the end, and the caller has to notice that from the size.
        if (r.at("ev") == "banner" &&
            (r.at("name") == "PIC_LEVEL_CLEAR" || r.at("name") == "PIC_ENDING"))
            break;
        // This record carries the pack's digest and level count, which differ between the full
        // pack and a pack of one level even when the play is identical.
        if (r.at("ev") == "pack")
            continue;
        // Erasing a key that a record lacks does nothing, so records of every kind can go through
        // here.
        r.erase("level_index");
        kept.push_back(r);
    }
    return kept;
}

} // namespace

TEST(replay_pack, a_game_started_at_a_level_plays_it_as_its_proof_does)
{
    Pack pack;
    std::string error;
    ASSERT_TRUE(read_pack_file(PROVEN_PACK, pack, error)) << error;
    ScratchDir dir("pack_replay");
    // A plain start at the first level supplies the lives a new game begins with, so the number is
    // not written into the test.
    const ReplayRun first = run_replay("START\n3 -\n", {"--pack", PROVEN_PACK});
    const std::vector<nlohmann::json> first_frames = records(first, "frame");
    ASSERT_FALSE(first_frames.empty()) << first.stderr_text;
    for (size_t i = 0; i < pack.levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const std::string proof = proof_text(pack.levels[i]);
        // The option counts levels from 1 and the trace's level_index from 0: for i = 2 the run is
        // given "3" and the setup record must say 2.
        const ReplayRun run = run_replay(
            proof, {"--pack", PROVEN_PACK, "--start-level", std::to_string(i + 1)});
        ASSERT_EQ(run.status, 0) << run.stderr_text;
        const std::vector<nlohmann::json> setups = records(run, "setup");
        ASSERT_FALSE(setups.empty());
        EXPECT_EQ(setups[0].at("level_index"), int(i));
        // A new game's lives and score.
        const std::vector<nlohmann::json> frames = records(run, "frame");
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames[0].at("lives"), first_frames[0].at("lives"));
        EXPECT_EQ(frames[0].at("score"), 0);

        // Up to the clear, record for record as on a pack of the level alone.
        Pack alone{pack.title, pack.author, pack.licence, {pack.levels[i]}};
        // Each level gets a file name of its own, so the packs written in this loop do not
        // overwrite one another.
        const std::string alone_file = dir / ("alone" + std::to_string(i + 1) + ".pack");
        ASSERT_TRUE(write_file(alone_file, write_pack(alone)));
        const ReplayRun on_alone = run_replay(proof, {"--pack", alone_file});
        ASSERT_EQ(on_alone.status, 0) << on_alone.stderr_text;
        const std::vector<nlohmann::json> played = up_to_clear(run);
        // up_to_clear always drops the one pack record, so a trace of 100 records without a clear
        // gives 99, which is not below 99. A clear drops its banner as well and gives 98 at most.
        // The setup record found above means the trace is not empty, so the subtraction cannot
        // wrap.
        ASSERT_LT(played.size(), run.trace.size() - 1) << "no clear";
        EXPECT_EQ(played, up_to_clear(on_alone));

        // And the frames to the clear are those the proof check counts.
        std::vector<ScriptRun> script;
        ASSERT_TRUE(parse_script(proof, "proof", script, error)) << error;
        const ProofVerdict verdict = check_proof(pack, i, script);
        ASSERT_TRUE(verdict.cleared);
        // The frame count is cast to a signed type because count_if returns a signed difference.
        EXPECT_EQ(std::count_if(played.begin(), played.end(),
                                [](const nlohmann::json& r) { return r.at("ev") == "frame"; }),
                  long(verdict.frames));
    }
}

TEST(replay_pack, a_start_level_is_one_of_the_packs_and_needs_a_pack)
{
    // Each expected message is only the start of what is printed. Those ending in "(" stop there
    // because the text inside the bracket is not pinned by this test.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--pack", PROVEN_PACK, "--start-level", "7"},
         "velo-replay: --start-level 7: " + PROVEN_PACK + " has 6 levels\n"},
        {{"--start-level", "2"}, "velo-replay: --start-level takes --pack ("},
        {{"--pack", PROVEN_PACK, "--start-level", "0"},
         "velo-replay: bad --start-level '0': expected a level number from 1 ("},
        {{"--pack", PROVEN_PACK, "--start-level", "x"},
         "velo-replay: bad --start-level 'x': expected a level number from 1 ("},
        {{"--pack", PROVEN_PACK, "--start-level", "2", "--start-level", "2"},
         "velo-replay: --start-level given twice ("},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        const ReplayRun run = run_replay("START\n", args);
        EXPECT_EQ(run.status, 2);
        // rfind with position 0 can match only at the very start, which makes this a prefix test;
        // the whole output is printed if it fails.
        EXPECT_EQ(run.stderr_text.rfind(message, 0), 0u) << run.stderr_text;
        EXPECT_TRUE(run.trace.empty());
    }
}

TEST(replay_pack, every_pinned_script_on_the_six_as_a_pack_gives_the_pinned_trace)
{
    // The record depends on the pack alone and not on the script, so one value serves every run in
    // the loop.
    const std::string record = pack_record_of(read_file(VELO_PACK), LEVEL_COUNT);
    int scripts = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(REPLAYS)) {
        // The digests lie in the same folder and would otherwise be played as scripts.
        if (e.path().extension() != ".txt")
            continue;
        ++scripts;
        SCOPED_TRACE(e.path().filename().string());
        fs::path pin = e.path();
        pin.replace_extension(".sha256");
        const ReplayRun run = run_replay(read_file(e.path().string()), {"--pack", VELO_PACK});
        ASSERT_EQ(run.status, 0) << run.stderr_text;
        // The file's raw text is read instead of the parsed records, since the digest covers exact
        // bytes.
        const std::string trace = read_file(run.trace_path);
        EXPECT_EQ(first_line(trace), record);
        // The rest is the built-in game's trace, whose digest is pinned.
        EXPECT_EQ(sha256_hex(trace.substr(trace.find('\n') + 1)), first_line(read_file(pin.string())));
    }
    // Without this, an empty folder would pass without playing anything.
    EXPECT_GT(scripts, 0);
}

TEST(replay_pack, the_last_level_of_a_shorter_pack_shows_the_ending)
{
    const std::string script = read_file((REPLAYS / "clear_level_1.txt").string());
    // The same script on the built-in levels is the yardstick: there level 1 is not the last, so
    // its clear must not lead to the ending.
    ReplayRun built_in = run_replay(script);
    ScratchDir dir("pack_replay");
    const std::string one = dir / "one.pack";
    ASSERT_TRUE(write_file(one, pack_of_levels({1})));
    // Then a button ends the ending's wait.
    ReplayRun on_pack = run_replay(script + "-\nSTART\n10 -\n", {"--pack", one});
    ASSERT_EQ(on_pack.status, 0) << on_pack.stderr_text;
    std::vector<std::string> banners, built_in_banners;
    for (const nlohmann::json& r : records(on_pack, "banner"))
        banners.push_back(r.at("name"));
    for (const nlohmann::json& r : records(built_in, "banner"))
        built_in_banners.push_back(r.at("name"));
    EXPECT_EQ(built_in_banners, std::vector<std::string>{"PIC_LEVEL_CLEAR"});
    EXPECT_EQ(banners, (std::vector<std::string>{"PIC_LEVEL_CLEAR", "PIC_ENDING"}));
    // Up to the clear, the one-level pack plays as the game does.
    EXPECT_EQ(on_pack.trace[0].at("ev"), "pack");
    EXPECT_EQ(on_pack.trace[0].at("levels"), 1);
    size_t before_clear = 0;
    for (const nlohmann::json& r : on_pack.trace) {
        if (r.at("ev") == "banner")
            break;
        // The comparison adds 1 for a frame and 0 for any other record, so this counts just the
        // frames before the first banner.
        before_clear += r.at("ev") == "frame";
    }
    const std::vector<nlohmann::json> frames = records(on_pack, "frame");
    const std::vector<nlohmann::json> built_in_frames = records(built_in, "frame");
    ASSERT_GT(before_clear, 0u);
    // Guards the indexing of the built-in frames below. The pack's own frames need no such check,
    // as before_clear was counted from that same trace.
    ASSERT_GE(built_in_frames.size(), before_clear);
    for (size_t n = 0; n < before_clear; ++n)
        ASSERT_EQ(frames[n], built_in_frames[n]) << "frame " << n + 1;
    // Then the title again, as after the sixth level.
    const std::vector<std::string> events = event_names(on_pack);
    // The first banner is the level clear, as the banner list above expects. Searching from just
    // after it keeps a title shown at the start of the run from satisfying the check.
    const auto ending = std::find(events.begin(), events.end(), "banner") + 1;
    ASSERT_LT(ending, events.end());
    EXPECT_NE(std::find(ending, events.end(), "title"), events.end());
}

TEST(replay_pack, a_level_of_the_pack_is_played_in_the_pack_order)
{
    ScratchDir dir("pack_replay");
    const std::string pack = dir / "fourth_first.pack";
    ASSERT_TRUE(write_file(pack, pack_of_levels({4, 1})));
    // Start at the title's first chance and wait on the set-up screen.
    const ReplayRun run = run_replay("START\n5 -\n", {"--pack", pack});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    const std::vector<nlohmann::json> frames = records(run, "frame");
    ASSERT_FALSE(frames.empty());
    const nlohmann::json& last = frames.back();
    // Index 0 together with level 4's starting square shows that the index is the place in the
    // pack, not the level's number among the six.
    EXPECT_EQ(last.at("level_index"), 0);
    // Level 4's player starts at column 10, row 11.
    EXPECT_EQ(last.at("player").at("col"), 10);
    EXPECT_EQ(last.at("player").at("row"), 11);
}

TEST(replay_pack, a_recording_made_on_one_pack_is_refused_on_another)
{
    ScratchDir dir("pack_replay");
    const std::string other = dir / "other.pack";
    ASSERT_TRUE(write_file(other, pack_of_levels({2, 3})));
    const std::string six_digest = sha256_hex(read_file(VELO_PACK));
    const std::string other_digest = sha256_hex(read_file(other));
    // To the script parser both of these lines are comments, but velo-replay reads the digest out
    // of the second and compares it with the pack in use.
    const std::string recorded = "# recorded by velo-replay --record\n# pack sha256 " + six_digest +
                                 "\nSTART\n3 -\n";
    // The control: the same text is accepted on its own pack, so the refusals below come from the
    // digest and not from a fault in the script.
    ReplayRun same = run_replay(recorded, {"--pack", VELO_PACK});
    EXPECT_EQ(same.status, 0) << same.stderr_text;

    ReplayRun refused = run_replay(recorded, {"--pack", other});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.stderr_text, "velo-replay: " + refused.work_dir +
                                       "/script.txt was recorded on pack " + six_digest.substr(0, 12) +
                                       "…, not on this one (" + other_digest.substr(0, 12) + "…)\n");
    EXPECT_TRUE(refused.trace.empty());

    // Refused even though this pack plays like the built-in levels: without --pack there is no
    // matching pack, and the message tells the user to name it.
    ReplayRun built_in = run_replay(recorded);
    EXPECT_EQ(built_in.status, 2);
    EXPECT_EQ(built_in.stderr_text, "velo-replay: " + built_in.work_dir +
                                        "/script.txt was recorded on pack " + six_digest.substr(0, 12) +
                                        "…, not on the built-in levels: give that pack with --pack\n");
}

TEST(replay_pack, a_bad_pack_runs_nothing_and_says_where_it_is_bad)
{
    ScratchDir dir("pack_replay");
    const std::string bad = dir / "bad.pack";
    std::string text = read_file(VELO_PACK);
    // Five characters replace five, so no later position shifts. The x is the fourth of them and
    // is reported at column 4, so the matched cells begin their line and columns count from 1.
    text.replace(text.find("66617"), 5, "666x7");
    ASSERT_TRUE(write_file(bad, text));
    ReplayRun run = run_replay("START\n", {"--pack", bad});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.stderr_text,
              "velo-replay: " + bad + ":11:4: unknown cell 'x' (cells are . 1 3 4 5 6 7 8)\n");
    EXPECT_TRUE(run.trace.empty());

    ReplayRun missing = run_replay("START\n", {"--pack", dir / "none.pack"});
    EXPECT_EQ(missing.status, 2);
    // The / binds tighter than the +, so the file name and the words after it are joined to the
    // folder as one string first. Only this prefix is compared; the reason that follows is left
    // open.
    EXPECT_EQ(missing.stderr_text.rfind("velo-replay: " + dir / "none.pack: cannot read the pack: ", 0),
              0u)
        << missing.stderr_text;
}
