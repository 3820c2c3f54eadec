// Machines without sound or without a screen: with no audio device the game
// plays on silently and exactly as with one; with no video it takes the
// start-up failure path.
#include "child_process.h"
#include "platform/startup.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SDL's disk driver writes the sound to a file; in a folder that does not
// exist it cannot, so the device does not open.
const EnvList NO_AUDIO_DEVICE = {{"SDL_AUDIODRIVER", "disk"},
                                 {"SDL_DISKAUDIOFILE", "/nonexistent-velo-folder/sound.raw"}};

// Runs velo-replay on `script` with the data of `data`, SDL's dummy drivers
// unless `env` says otherwise; the trace comes on standard output.
ChildRun replay(const std::string& script, const EnvList& env, const std::string& data = VELO_SOURCE_DIR)
{
    ChildSetup setup;
    setup.stdin_text = script;
    setup.env = env;
    setup.give_up_seconds = 60;
    const ChildRun run = run_child(VELO_REPLAY_PATH, {"--data", data, "-"}, setup);
    EXPECT_FALSE(run.given_up) << "velo-replay did not end";
    return run;
}

// Digs, gold, a give-up, the volume keys and a second title pass: every
// sound the game makes.
constexpr const char* SOUND_SCRIPT =
    "START\n-\nRIGHT\nRIGHT\n3 -\n5 RIGHT\n3 RIGHT\nB\nRIGHT\n4 -\nA\nB\n"
    "SELECT\n3 -\n3 VOLUP\n2 VOLDOWN\nR\n4 -\nSTART\n5 LEFT\n";

} // namespace

TEST(platform_missing_sound_or_screen, without_an_audio_device_the_game_plays_on_silently_and_the_same)
{
    // The dig sound is missing: only a game whose audio device opened tries to
    // load it, so its naming tells whether it opened.
    const ScratchDir scratch("velo-missing-sound-data");
    const fs::path data = scratch.path;
    fs::copy(fs::path(VELO_SOURCE_DIR) / "velodat", data / "velodat", fs::copy_options::recursive);
    fs::remove(data / "velodat" / "dig.wav");

    const ChildRun with_sound = replay(SOUND_SCRIPT, {}, data);
    ASSERT_EQ(with_sound.status, 0) << with_sound.err;
    ASSERT_NE(with_sound.out.find("\"ev\":\"sfx\""), std::string::npos);
    ASSERT_NE(with_sound.out.find("\"ev\":\"end\""), std::string::npos);
    ASSERT_NE(with_sound.err.find("velodat/dig.wav"), std::string::npos) << with_sound.err;

    const ChildRun silent = replay(SOUND_SCRIPT, NO_AUDIO_DEVICE, data);
    EXPECT_EQ(silent.status, 0) << silent.err;
    EXPECT_EQ(silent.out, with_sound.out) << silent.err;
    EXPECT_EQ(silent.err.find("velodat/dig.wav"), std::string::npos) << silent.err;
}

TEST(platform_missing_sound_or_screen, without_video_start_up_fails_cleanly_with_or_without_sound)
{
    for (const EnvList& audio : {EnvList{}, NO_AUDIO_DEVICE}) {
        SCOPED_TRACE(audio.empty() ? "dummy audio" : "no audio device");
        EnvList env = audio;
        env.push_back({"SDL_VIDEODRIVER", "no-such-video"});

        const ChildRun tool = replay("START\n100 RIGHT\n", env);
        EXPECT_EQ(tool.status, 1) << tool.err;
        EXPECT_EQ(tool.out, "{\"ev\":\"startup_failed\"}\n");

        if (access(LAUNCHER_PATH, X_OK) == 0)
            continue; // a real launcher would be started
        const ScratchDir scratch("velo-missing-screen-test");
        ChildSetup setup;
        setup.dir = scratch.path;
        setup.env = env;
        setup.give_up_seconds = 60;
        const ChildRun game = run_child(VELO_GAME_PATH, {}, setup);
        EXPECT_EQ(game.status, 1) << game.err;
        const std::vector<std::string> lines = lines_of(game.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("start-up failed"), std::string::npos) << game.err;
    }
}
