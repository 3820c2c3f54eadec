// velo-packs and the page play a pack the one way (game/pack_session.h):
// here in the test's process, over a keeping of the test's own, with the
// replay library's recorder and player and a script for the player's
// hands, until the script is used up.
#include "game/pack_session.h"
#include "game/program.h"
#include "platform/startup.h"
#include "replay/pack_player.h"
#include "replay/pack_recorder.h"
#include "replay/proof_check.h"
#include "replay/script.h"
#include "replay/script_cursor.h"
#include "state/progress.h"
#include "state/record.h"
#include "state/sha256.h"
#include "tiny_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What the session handed the keeping, and what the keeping holds.
struct Kept {
    std::string progress; // the text load_progress finds, "" for none
    int saves = 0;
    std::map<std::string, std::string> records; // "best" or "level-N"
    std::vector<std::string> asked;             // the records looked for
    std::vector<std::string> lines;
};

Kept kept;

std::string key_of(bool clear, int level)
{
    return clear ? "level-" + std::to_string(level) : "best";
}

void load(const std::string& digest, const std::string& path, int levels, PackProgress& p)
{
    std::string error;
    if (kept.progress.empty() || !read_progress(kept.progress, "kept", p, error))
        p = fresh_progress(digest, path, levels);
}

void save(PackProgress& p)
{
    kept.progress = write_progress(p);
    ++kept.saves;
}

void keep(const RecordClaim& claim, const std::string& text)
{
    kept.records[key_of(claim.clear, claim.start_level)] = text;
}

bool find(const std::string&, bool clear, int level, std::string& text, std::string& name,
          std::string& shown)
{
    const std::string key = key_of(clear, level);
    kept.asked.push_back(key);
    const auto found = kept.records.find(key);
    if (found == kept.records.end()) {
        shown = "none";
        return false;
    }
    text = found->second;
    name = key;
    return true;
}

void say(const std::string& line)
{
    kept.lines.push_back(line);
}

PackKeeping keeping(bool way_back)
{
    return {load, save, keep, find, say, way_back};
}

// The player's hands: a script, then the run stops.
ScriptCursor hands;
int setups = 0, titles = 0;
unsigned long frames = 0;

void hands_poll(uint8_t buttons[BTN_COUNT])
{
    std::memset(buttons, 0, BTN_COUNT);
    next_script_poll(hands, buttons);
}

void count_events(const TraceEvent& event)
{
    if (std::strcmp(event.ev, "setup") == 0)
        ++setups;
    if (std::strcmp(event.ev, "title") == 0)
        ++titles;
}

// A page hidden at the first frame of the second level, when asked: what
// the keeping held then, and the frames played since.
bool hide_on_level_2 = false;
size_t records_at_hide = 0;
unsigned long frames_at_hide = 0;

void count_frames(const GameState& s)
{
    ++frames;
    if (hide_on_level_2 && s.level_index == 1 && frames_at_hide == 0) {
        keep_pack_play_so_far();
        records_at_hide = kept.records.size();
        frames_at_hide = frames;
    }
}

bool hands_used_up()
{
    return hands.used_up;
}

// Delays and title steps pass at once.
const RunHooks HANDS_HOOKS = {hands_poll, nullptr, nullptr, count_frames, count_events, hands_used_up};

Pack tiny_pack(int levels)
{
    Pack pack;
    pack.title = "Tiny";
    pack.author = "tests";
    pack.licence = "CC0-1.0";
    for (int i = 0; i < levels; ++i)
        pack.levels.push_back(fixture::tiny_level("Ledge " + std::to_string(i + 1)));
    return pack;
}

std::vector<ScriptRun> script_of(const std::string& text)
{
    std::vector<ScriptRun> script;
    std::string error;
    EXPECT_TRUE(parse_script(text, "script", script, error)) << error;
    return script;
}

// Plays the pack with these hands; the session's own loop, as the page's.
void play(const Pack& pack, const std::string& script, bool way_back)
{
    hands = ScriptCursor();
    hands.script = script_of(script);
    setups = titles = 0;
    frames = 0;
    const PackKeeping keep_here = keeping(way_back);
    ASSERT_EQ(run_pack_program(HANDS_HOOKS, pack, sha256_hex(write_pack(pack)), "tiny.pack", keep_here,
                               &pack_recorder(), &pack_player()),
              0);
    shut_down_platform();
}

RecordClaim claim_of(const std::string& key)
{
    RecordClaim claim;
    std::string error;
    EXPECT_TRUE(read_record(kept.records[key], key, claim, error)) << error;
    return claim;
}

// A clear of the tiny level, the ending, a press past it, then whatever
// the level choice is asked.
const std::string CLEAR_AND_END = fixture::TINY_LEVEL_CLEARING + "-\nA\n-\n";

} // namespace

TEST(replay_pack_session, a_clear_of_the_last_level_is_kept_with_records_that_prove_it)
{
    kept = Kept();
    const Pack pack = tiny_pack(1);
    play(pack, CLEAR_AND_END, true);
    PackProgress p;
    std::string error;
    ASSERT_TRUE(read_progress(kept.progress, "kept", p, error)) << error;
    // No frame follows the clear of a pack's last level: the banner says it.
    EXPECT_EQ(p.reached, 1);
    EXPECT_EQ(cleared_count(p), 1);
    EXPECT_GT(p.best_score, 0);
    ASSERT_EQ(kept.records.size(), 2u);
    const RecordClaim clear = claim_of("level-1"), best = claim_of("best");
    EXPECT_TRUE(clear.clear);
    EXPECT_EQ(clear.digest, sha256_hex(write_pack(pack)));
    EXPECT_EQ(best.score, p.best_score);
    // The clear plays as the level's proof, to the frame it claims; the
    // whole game reaches the score it claims.
    const ProofVerdict proof = check_proof(pack, 0, script_of(kept.records["level-1"]));
    EXPECT_TRUE(proof.cleared);
    EXPECT_EQ(proof.frames, clear.frames);
    const RecordVerdict game = check_record_score(pack, 0, script_of(kept.records["best"]));
    EXPECT_EQ(game.best_score, best.score);
}

TEST(replay_pack_session, a_played_pack_offers_its_level_choice_and_plays_its_records_back)
{
    kept = Kept();
    const Pack pack = tiny_pack(1);
    play(pack, CLEAR_AND_END, true);
    ASSERT_EQ(kept.records.size(), 2u);
    // Reached only to its first level, it offers the level choice: L and R
    // watch the best game and the level's clear, each to its end (the
    // level choice is there again for the next press), B leaves.
    // A playback polls the hands too, for the way out: they wait it out.
    kept.asked.clear();
    play(pack, "-\nL\n3000 -\nR\n3000 -\nB\n", true);
    EXPECT_EQ(kept.asked, (std::vector<std::string>{"best", "level-1"}));
    EXPECT_GT(frames, 0u) << "the records were played back";
    EXPECT_EQ(setups, 0) << "the level choice's presses started no game of the player's";
}

TEST(replay_pack_session, b_on_the_title_leaves_only_where_there_is_somewhere_to_go)
{
    const Pack pack = tiny_pack(1);
    struct Case {
        const char* what;
        bool way_back;
        int titles; // up to the game the START after B begins
    };
    // Here the session's own loop stands for velo-packs' chooser: leaving
    // the title is to come back to it.
    const Case cases[] = {
        {"velo-packs: back to its chooser", true, 2},
        {"the page, a pack not played: the title stays", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kept = Kept();
        play(pack, "-\nB\n-\nSTART\n-\n", c.way_back);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(setups, 1);
    }
}

TEST(replay_pack_session, a_page_hidden_mid_game_keeps_its_play_so_far_and_the_game_goes_on)
{
    kept = Kept();
    // The second level is the first turned round: RIGHT leads away from its gold.
    Pack pack = tiny_pack(2);
    for (std::string& row : pack.levels[1].rows)
        row.assign(row.rbegin(), row.rend());
    hide_on_level_2 = true;
    records_at_hide = 0;
    frames_at_hide = 0;
    play(pack, fixture::TINY_LEVEL_CLEARING + "20 -\n", true);
    hide_on_level_2 = false;
    ASSERT_GT(frames_at_hide, 0u) << "the second level was reached";
    EXPECT_EQ(records_at_hide, 2u) << "the best game so far and the first level's clear";
    EXPECT_GT(frames, frames_at_hide) << "the game went on";
    const RecordClaim best = claim_of("best");
    EXPECT_GT(best.score, 0);
    EXPECT_TRUE(check_proof(pack, 0, script_of(kept.records["level-1"])).cleared);
    PackProgress p;
    std::string error;
    ASSERT_TRUE(read_progress(kept.progress, "kept", p, error)) << error;
    EXPECT_EQ(p.reached, 2);
}
