// velo-replay --confirm: a record of play is confirmed only when its
// recording, replayed, reaches just what it claims; one input edited, a
// claim raised or another pack is refused with one line. A clear is the
// level's proof: --verify takes it, in the frames it claims. And a record
// stays a script velo-replay --pack PACK --start-level N plays.
#include "child_process.h"
#include "tiny_pack.h"
#include "replay_support.h"

#include "state/pack.h"
#include "state/progress.h"
#include "state/record.h"
#include "state/sha256.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using fixture::tiny_level;
const std::string& CLEARING = fixture::TINY_LEVEL_CLEARING;
// CLEARING with one input changed: replayed, it uses up its script without clearing the level.
const std::string& EDITED = fixture::TINY_LEVEL_EDITED;

struct Tool {
    // 0 when confirmed, 1 when a well-formed record is refused, 2 when the record or the command
    // line cannot be read.
    int status;
    std::string out, err;
};

Tool replay(const std::vector<std::string>& args)
{
    ChildSetup setup;
    // A replay that hangs fails the test after two minutes instead of blocking the run.
    setup.give_up_seconds = 120;
    const ChildRun run = run_child(VELO_REPLAY_PATH, args, setup);
    return {run.status, run.out, run.err};
}

struct Fixture {
    // Declared before pack, whose initializer uses it: members are initialized in the order of
    // their declaration.
    ScratchDir dir{"confirm"};
    std::string pack = dir / "tiny.pack";
    std::string digest;
    Fixture()
    {
        // Two levels alike but for their names, so one script clears either and a record can start
        // at level 2.
        const std::string text = write_pack(
            Pack{"Tiny", "Tests", "CC0-1.0", {tiny_level("One"), tiny_level("Two")}});
        EXPECT_TRUE(write_file(pack, text));
        // Taken from the very text written to the file; a record is tied to its pack by this
        // digest.
        digest = sha256_hex(text);
    }
    std::string record(const std::string& name, const RecordClaim& claim,
                       const std::string& script) const
    {
        const std::string path = dir / name;
        EXPECT_TRUE(write_file(path, write_record(claim, script)));
        return path;
    }
    Tool confirm(const std::string& record) const
    {
        return replay({"--confirm", pack, "--data", VELO_SOURCE_DIR, record});
    }
};

// The frames --verify counts for a script on level 2 of the pack.
unsigned long verified_frames(const Fixture& f, const std::string& script_path, bool& cleared)
{
    // --verify wants a script for each level and the pack has two, so the same path is given
    // twice.
    const Tool v = replay({"--verify", f.pack, "--data", VELO_SOURCE_DIR, script_path, script_path});
    // The output has one line of JSON per level. What follows the first newline is level 2's;
    // parse throws if more than that one value is left.
    const nlohmann::json second = nlohmann::json::parse(v.out.substr(v.out.find('\n') + 1));
    cleared = second.at("cleared");
    return second.at("frames");
}

} // namespace

TEST(replay_confirm, a_clear_is_confirmed_only_as_claimed_and_verify_takes_it_as_the_proof)
{
    Fixture f;
    RecordClaim claim{f.digest, 2, true, 0, 0};
    bool cleared = false;
    // The frame count is not known beforehand. A probe record claiming 0 frames is played by
    // --verify, which counts them, and the records below claim that count.
    claim.frames = verified_frames(f, f.record("probe.record", claim, CLEARING), cleared);
    ASSERT_TRUE(cleared);
    const std::string good = f.record("good.record", claim, CLEARING);
    const Tool ok = f.confirm(good);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out,
              good + ": confirmed: level 2 cleared in " + std::to_string(claim.frames) + " frames\n");
    EXPECT_EQ(ok.err, "");

    // --verify takes the record itself as level 2's proof.
    const Tool verified = replay({"--verify", f.pack, "--data", VELO_SOURCE_DIR, good, good});
    // The comma after the number belongs to the match: without it a claim of 12 frames would also
    // match 120.
    EXPECT_NE(verified.out.find("{\"level\":2,\"name\":\"Two\",\"cleared\":true,\"frames\":" +
                                std::to_string(claim.frames) + ","),
              std::string::npos)
        << verified.out;

    // A claim must match exactly: being wrong by a single frame is enough for a refusal.
    RecordClaim faster = claim;
    faster.frames -= 1;
    const std::string other_pack = f.dir / "other.pack";
    // The levels are the same and only the title differs, so the recording would clear this pack
    // too; it is the digest that refuses it.
    ASSERT_TRUE(write_file(
        other_pack,
        write_pack(Pack{"Other", "Tests", "CC0-1.0", {tiny_level("One"), tiny_level("Two")}})));
    struct Refusal {
        const char* what;
        std::string record;
        std::string pack;
        std::string line;
    };
    const std::string edited = f.record("edited.record", claim, EDITED);
    const std::string raised = f.record("faster.record", faster, CLEARING);
    // Each line is the message without the program's name before it and the newline after it,
    // which the loop adds. Digests are shown by their first 12 digits.
    const Refusal refusals[] = {
        {"one input edited", edited, f.pack,
         edited + ": refused: it claims level 2 cleared in " + std::to_string(claim.frames) +
             " frames; its recording does not clear it (script_used_up)"},
        {"a claim of one frame fewer", raised, f.pack,
         raised + ": refused: it claims level 2 cleared in " + std::to_string(faster.frames) +
             " frames; its recording clears it in " + std::to_string(claim.frames) + " frames"},
        {"another pack", good, other_pack,
         good + ": refused: it claims level 2 cleared in " + std::to_string(claim.frames) +
             " frames on pack " + f.digest.substr(0, 12) + "…, not on this one (" +
             sha256_hex(read_file(other_pack)).substr(0, 12) + "…)"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        const Tool t = replay({"--confirm", r.pack, "--data", VELO_SOURCE_DIR, r.record});
        EXPECT_EQ(t.status, 1);
        EXPECT_EQ(t.out, "");
        EXPECT_EQ(t.err, "velo-replay: " + r.line + "\n");
    }
}

TEST(replay_confirm, a_best_score_is_what_the_record_played_as_a_script_reaches)
{
    Fixture f;
    // Played as any script: the game starts at level 2, and the score its
    // trace shows is the one to claim.
    const std::string script = CLEARING + "200 -\n";
    RecordClaim claim{f.digest, 2, false, 0, 0};
    claim.score = 1; // any, to write the file
    // The record's claim lines begin with '#', so its whole text still plays as a script. The
    // level has to be given as an option here.
    const ReplayRun run = run_replay(write_record(claim, script),
                                     {"--pack", f.pack, "--start-level", "2"});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    // The highest score over all frames, whichever frame it falls in, not simply the last one's.
    int best = 0;
    for (const nlohmann::json& frame : records(run, "frame"))
        best = std::max(best, int(frame.at("score")));
    // A best of 0 would make the claims below prove nothing.
    ASSERT_GT(best, 0);
    // level_index counts from 0, the option and the record from 1: level 2 is index 1.
    EXPECT_EQ(records(run, "setup").at(0).at("level_index"), 1);

    claim.score = best;
    const std::string good = f.record("best.record", claim, script);
    const Tool ok = f.confirm(good);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, good + ": confirmed: best score " + score_with_commas(best) + " from level 2\n");

    // One point more than the recording reaches is refused, and the message gives both scores.
    claim.score = best + 1;
    const std::string raised = f.record("raised.record", claim, script);
    const Tool refused = f.confirm(raised);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "velo-replay: " + raised + ": refused: it claims best score " +
                               score_with_commas(best + 1) + " from level 2; its recording reaches " +
                               score_with_commas(best) + "\n");
    claim.score = best;
    // The claim is the true best again, but the edited input no longer reaches it.
    const std::string edited = f.record("edited.record", claim, EDITED + "200 -\n");
    EXPECT_EQ(f.confirm(edited).status, 1);
}

TEST(replay_confirm, a_bad_record_plays_nothing_and_says_where)
{
    Fixture f;
    const std::string bad = f.dir / "bad.record";
    // Put together by hand to get a level of 0 into the header. That is the file's third line,
    // hence the :3 in the message.
    ASSERT_TRUE(write_file(bad, "# velo record 1\n# pack sha256 " + f.digest +
                                    "\n# start level 0\n# claims score 5\nSTART\n"));
    const Tool t = f.confirm(bad);
    EXPECT_EQ(t.status, 2);
    EXPECT_EQ(t.err,
              "velo-replay: " + bad + ":3: expected '# start level ' and a level from 1 to 1000\n");
    const std::string bad_script = f.record("script.record", RecordClaim{f.digest, 1, false, 5, 0},
                                            "START\nJUMP\n");
    const Tool s = f.confirm(bad_script);
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.err, "velo-replay: " + bad_script + ":6: unknown button 'JUMP'\n");
    // Well formed, but the pack ends at level 2: a refusal with status 1, not a fault in reading
    // with status 2.
    const std::string beyond = f.record("beyond.record", RecordClaim{f.digest, 3, false, 5, 0},
                                        "START\n");
    const Tool b = f.confirm(beyond);
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.err, "velo-replay: " + beyond + ": refused: it starts at level 3, the pack has 2\n");
    EXPECT_EQ(replay({"--confirm", f.pack, "--pack", f.pack, bad}).status, 2);
    // With no record named, the command line itself is at fault.
    EXPECT_EQ(replay({"--confirm", f.pack}).status, 2);
}
