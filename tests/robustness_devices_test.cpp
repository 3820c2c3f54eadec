// Machines without sound or without a screen: with no audio device the game
// plays on silently and exactly as with one; with no video it takes the
// start-up failure path.
#include "child_process.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SDL's disk driver writes the sound to a file; in a folder that does not
// exist it cannot, so the device does not open.
const EnvList NO_AUDIO_DEVICE = {{"SDL_AUDIODRIVER", "disk"},
                                 {"SDL_DISKAUDIOFILE", "/nonexistent-velo-folder/sound.raw"}};

struct ChildRun {
    int status = -1;
    std::string trace;
    std::string stderr_text;
};

// Runs `program` with `args` from a scratch folder, SDL's dummy drivers
// unless `env` says otherwise; gives up after a minute.
ChildRun run_in_scratch(const char* program, std::vector<std::string> args, const EnvList& env,
                        const std::string& script = "")
{
    ScratchDir scratch("velo-devices-test");
    std::ofstream(scratch.path + "/script.txt") << script;
    ChildSetup setup;
    setup.dir = scratch.path;
    setup.stderr_path = scratch.path + "/stderr.txt";
    setup.env = env;
    setup.give_up_seconds = 60;
    args.insert(args.begin(), program);
    const ChildExit exit = run_child(program, args, setup);
    EXPECT_FALSE(exit.given_up) << program << " did not end";
    ChildRun run;
    run.status = exit.status;
    run.trace = read_file(scratch.path + "/trace.jsonl");
    run.stderr_text = read_file(setup.stderr_path);
    return run;
}

ChildRun replay(const std::string& script, const EnvList& env, const std::string& data = VELO_SOURCE_DIR)
{
    return run_in_scratch(VELO_REPLAY_PATH, {"--data", data, "--trace", "trace.jsonl", "script.txt"}, env,
                          script);
}

// Digs, gold, a give-up, the volume keys and a second title pass: every
// sound the game makes.
constexpr const char* SOUND_SCRIPT =
    "START\n-\nRIGHT\nRIGHT\n3 -\n5 RIGHT\n3 RIGHT\nB\nRIGHT\n4 -\nA\nB\n"
    "SELECT\n3 -\n3 VOLUP\n2 VOLDOWN\nR\n4 -\nSTART\n5 LEFT\n";

} // namespace

TEST(robustness_devices, without_an_audio_device_the_game_plays_on_silently_and_the_same)
{
    // The dig sound is missing: only a game whose device opened tries to
    // load it, so its naming tells whether the device opened.
    const ScratchDir scratch("velo-devices-data");
    const fs::path data = scratch.path;
    fs::copy(fs::path(VELO_SOURCE_DIR) / "velodat", data / "velodat", fs::copy_options::recursive);
    fs::remove(data / "velodat" / "dig.wav");

    ChildRun with_sound = replay(SOUND_SCRIPT, {}, data);
    ASSERT_EQ(with_sound.status, 0) << with_sound.stderr_text;
    ASSERT_NE(with_sound.trace.find("\"ev\":\"sfx\""), std::string::npos);
    ASSERT_NE(with_sound.trace.find("\"ev\":\"end\""), std::string::npos);
    ASSERT_NE(with_sound.stderr_text.find("velodat/dig.wav"), std::string::npos) << with_sound.stderr_text;

    ChildRun silent = replay(SOUND_SCRIPT, NO_AUDIO_DEVICE, data);
    EXPECT_EQ(silent.status, 0) << silent.stderr_text;
    EXPECT_EQ(silent.trace, with_sound.trace) << silent.stderr_text;
    EXPECT_EQ(silent.stderr_text.find("velodat/dig.wav"), std::string::npos) << silent.stderr_text;
}

TEST(robustness_devices, without_video_start_up_fails_cleanly_with_or_without_sound)
{
    for (const EnvList& audio : {EnvList{}, NO_AUDIO_DEVICE}) {
        SCOPED_TRACE(audio.empty() ? "dummy audio" : "no audio device");
        EnvList env = audio;
        env.push_back({"SDL_VIDEODRIVER", "no-such-video"});

        ChildRun tool = replay("START\n100 RIGHT\n", env);
        EXPECT_EQ(tool.status, 1) << tool.stderr_text;
        EXPECT_EQ(tool.trace, "{\"ev\":\"startup_failed\"}\n");

        if (access("/usr/gp2x/gp2xmenu", X_OK) == 0)
            continue; // a real launcher would be started
        ChildRun game = run_in_scratch(VELO_GAME_PATH, {}, env);
        EXPECT_EQ(game.status, 1) << game.stderr_text;
        std::istringstream lines(game.stderr_text);
        std::string line, last;
        while (std::getline(lines, line))
            last = line;
        EXPECT_NE(last.find("start-up failed"), std::string::npos) << game.stderr_text;
    }
}
