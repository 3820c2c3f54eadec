// velo-packs plays a record back as velo-replay plays its script: frame for
// frame the same game, on the level it started at, whatever was played
// before it; B leaves it at once, and
// either way the caller's hooks are back, the run not stopped.
#include "core/hooks.h"
#include "core/random.h"
#include "files/pack_file.h"
#include "game/record_playback.h"
#include "platform/startup.h"
#include "replay/pack_player.h"
#include "replay_support.h"
#include "scratch_files.h"
#include "state/pack.h"
#include "state/state.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string VELO_PACK = VELO_SOURCE_DIR "/packs/velo.pack";

struct Seen {
    int frame_count, score, lives, level_index;
};

std::vector<Seen> seen;
int press_b_at_poll = -1; // -1: never
int polls = 0;

void device_poll(uint8_t buttons[BTN_COUNT])
{
    std::memset(buttons, 0, BTN_COUNT);
    // As a player's: held from that poll on.
    if (press_b_at_poll >= 0 && polls >= press_b_at_poll)
        buttons[BTN_B] = 1;
    ++polls;
}

void device_frame(const GameState& s)
{
    seen.push_back({s.frame_count, s.score, s.lives, s.level_index});
}

const RunHooks DEVICE = {device_poll, nullptr, nullptr, device_frame, nullptr, nullptr};

// The frames velo-packs shows for the script, its device as above.
std::vector<Seen> watch(const Pack& pack, const std::string& script, int start_level)
{
    seen.clear();
    polls = 0;
    std::string error;
    EXPECT_TRUE(pack_player().load(script, "record", error)) << error;
    // As after games played before it: the watched run starts afresh.
    restart_game_rand(12345);
    run_hooks = &DEVICE;
    play_record_back(pack, start_level, 20, pack_player());
    EXPECT_EQ(run_hooks, &DEVICE);
    EXPECT_FALSE(stop_requested());
    return seen;
}

class replay_pack_player : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(chdir(VELO_SOURCE_DIR), 0);
        std::string failure;
        ASSERT_TRUE(start_platform(failure)) << failure;
    }
    static void TearDownTestSuite()
    {
        shut_down_platform();
    }
};

TEST_F(replay_pack_player, a_record_watched_plays_as_velo_replay_plays_it_and_b_leaves_it)
{
    static Pack pack;
    std::string error;
    ASSERT_TRUE(read_pack_file(VELO_PACK, pack, error)) << error;
    struct Case {
        const char* name;
        std::string script;
        int start_level; // from 0
    };
    const std::vector<Case> cases = {
        {"level 1 cleared", read_file(VELO_SOURCE_DIR "/tests/pinned/clear_level_1.txt"), 0},
        {"a game from level 3", "START\n-\n60 LEFT\n40 -\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--pack", VELO_PACK};
        if (c.start_level > 0)
            args.insert(args.end(), {"--start-level", std::to_string(c.start_level + 1)});
        const ReplayRun replay = run_replay(c.script, args);
        ASSERT_EQ(replay.status, 0) << replay.stderr_text;
        const std::vector<nlohmann::json> frames = records(replay, "frame");
        press_b_at_poll = -1;
        const std::vector<Seen> watched = watch(pack, c.script, c.start_level);
        ASSERT_EQ(watched.size(), frames.size());
        ASSERT_GT(watched.size(), 10u);
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            EXPECT_EQ(watched[i].frame_count, frames[i]["frame_count"].get<int>());
            EXPECT_EQ(watched[i].score, frames[i]["score"].get<int>());
            EXPECT_EQ(watched[i].lives, frames[i]["lives"].get<int>());
            ASSERT_EQ(watched[i].level_index, frames[i]["level_index"].get<int>());
        }
        EXPECT_EQ(watched.front().level_index, c.start_level);

        // B pressed in play leaves at once; B already held when watching
        // starts (the press that chose it) does not.
        press_b_at_poll = polls / 2;
        EXPECT_LT(watch(pack, c.script, c.start_level).size(), frames.size());
        press_b_at_poll = 0;
        EXPECT_EQ(watch(pack, c.script, c.start_level).size(), frames.size());
    }
}

} // namespace
