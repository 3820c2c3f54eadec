// The proof check runs in the test's own process, as the page runs it: each
// check starts the game afresh, whatever ran before it.
#include "core/random.h"
#include "replay/proof_check.h"
#include "replay/script.h"
#include "files/pack_file.h"
#include "state/pack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Pack proven_pack()
{
    Pack pack;
    std::string error;
    EXPECT_TRUE(read_pack_file(VELO_SOURCE_DIR "/packs/velo-proven.pack", pack, error)) << error;
    return pack;
}

std::vector<ScriptRun> proof_of(const PackLevel& level)
{
    std::string text;
    for (const std::string& line : level.proof)
        text += line + "\n";
    std::vector<ScriptRun> script;
    std::string error;
    EXPECT_TRUE(parse_script(text, "proof", script, error)) << error;
    return script;
}

int breaths = 0;

void count_breath()
{
    ++breaths;
}

} // namespace

TEST(replay_proof_check, checks_in_one_process_start_afresh_and_give_the_same_verdicts)
{
    const Pack pack = proven_pack();
    ASSERT_FALSE(pack.levels.empty());
    std::vector<ProofVerdict> first;
    for (size_t i = 0; i < pack.levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        first.push_back(check_proof(pack, i, proof_of(pack.levels[i])));
        EXPECT_TRUE(first.back().started);
        EXPECT_TRUE(first.back().cleared);
        EXPECT_STREQ(first.back().end, "cleared");
        EXPECT_GT(first.back().frames, 0u);
    }
    // The sequence drawn on and a check cut short leave nothing behind.
    for (int i = 0; i < 1000; ++i)
        (void)game_rand();
    const ProofVerdict cut = check_proof(pack, 0, {{40, 0}});
    EXPECT_STREQ(cut.end, "script_used_up");
    EXPECT_FALSE(cut.cleared);
    for (size_t i = pack.levels.size(); i-- > 0;) {
        SCOPED_TRACE("again, level " + std::to_string(i + 1));
        const ProofVerdict again = check_proof(pack, i, proof_of(pack.levels[i]));
        EXPECT_TRUE(again.cleared);
        EXPECT_EQ(again.frames, first[i].frames);
    }
}

TEST(replay_proof_check, a_long_run_breathes_while_it_plays)
{
    const Pack pack = proven_pack();
    breaths = 0;
    // Nothing held after the start: the level plays on, poll after poll.
    const ProofVerdict verdict = check_proof(pack, 0, {{1, 1u << 8}, {20000, 0}}, count_breath);
    EXPECT_FALSE(verdict.cleared);
    EXPECT_STREQ(verdict.end, "script_used_up");
    EXPECT_GE(breaths, 5);
}
