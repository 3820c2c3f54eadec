// The volume keys (src/game/audio.cpp): the steps and their bounds, what
// the mixer is given, and effects silenced at 0, through velo-replay's
// trace. The volume's checks all stand here.
#include "replay_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using nlohmann::json;

TEST(game_audio, volume_steps_stop_at_their_bounds)
{
    struct Case {
        const char* script;
        int volume;
    };
    // clang-format off
    const Case cases[] = {
        {"START\n- \n25 VOLUP\n", 120},        // 20 + 5 per frame, held at 120
        {"START\n-\n6 VOLDOWN\n", 0},          // 20 down to 0 in four frames, held there
        {"START\n-\n25 VOLUP\nVOLUP VOLDOWN\n", 115},
        {"START\n-\n6 VOLDOWN\nVOLUP VOLDOWN\n", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        ReplayRun run = run_replay(std::string(c.script) + "-\n");
        ASSERT_EQ(run.status, 0) << run.stderr_text;
        EXPECT_EQ(records(run, "frame").back()["music_volume"], c.volume) << c.script;
    }
}

TEST(game_audio, volume_is_given_to_the_mixer_every_frame_the_button_is_held)
{
    ReplayRun run = run_replay("START\n-\n25 VOLUP\n-\n");
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    std::vector<json> volumes = records(run, "volume");
    // title pass, effects loaded, then one per held frame
    ASSERT_EQ(volumes.size(), 2u + 25u);
    EXPECT_EQ(volumes[2]["value"], 25);
    EXPECT_EQ(volumes[21]["value"], 120);
    EXPECT_EQ(volumes.back()["value"], 120);
}

TEST(game_audio, volume_stops_at_120_and_0_and_silences_effects_at_0)
{
    ReplayRun run = run_replay(read_file(VELO_SOURCE_DIR "/tests/pinned/volume_and_silence.txt"));
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    int loudest = 0, quietest = 1000;
    for (const json& f : records(run, "frame")) {
        loudest = std::max(loudest, f["music_volume"].get<int>());
        quietest = std::min(quietest, f["music_volume"].get<int>());
    }
    EXPECT_EQ(loudest, 120);
    EXPECT_EQ(quietest, 0);
    // Two gold and one dig at volume 0 make no sound; the dig at 10 does.
    EXPECT_EQ(records(run, "sfx"), std::vector<json>{json({{"ev", "sfx"}, {"name", "dig"}})});
    const json last = records(run, "frame").back();
    EXPECT_EQ(last["score"], 2 * 100 - 2 * 20);
    EXPECT_EQ(last["music_volume"], 10);
    EXPECT_EQ(last["holes"].size(), 2u);
}
