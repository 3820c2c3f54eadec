// Machines without sound or without a screen: with no audio device the game
// plays on silently and exactly as with one; with no video it takes the
// start-up failure path.
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// SDL's disk driver writes the sound to a file; in a folder that does not
// exist it cannot, so the device does not open.
const Env NO_AUDIO_DEVICE = {{"SDL_AUDIODRIVER", "disk"},
                             {"SDL_DISKAUDIOFILE", "/nonexistent-velo-folder/sound.raw"}};

struct ChildRun {
    int status = -1;
    std::string trace;
    std::string stderr_text;
};

std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `program` with `args` from a scratch folder, SDL's dummy drivers
// unless `env` says otherwise; gives up after a minute.
ChildRun run_in_scratch(const char* program, std::vector<std::string> args, const Env& env,
                   const std::string& script = "")
{
    char name[] = "/tmp/velo-devices-test-XXXXXX";
    const fs::path dir = mkdtemp(name);
    std::ofstream(dir / "script.txt") << script;
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0 || !freopen("stderr.txt", "w", stderr) ||
            !freopen("/dev/null", "w", stdout))
            _exit(127);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const auto& e : env)
            setenv(e.first.c_str(), e.second.c_str(), 1);
        std::vector<char*> argv = {const_cast<char*>(program)};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    ChildRun run;
    int wait_status = 0;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(child, &wait_status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            kill(child, SIGKILL);
            waitpid(child, &wait_status, 0);
            ADD_FAILURE() << program << " did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    run.trace = read_all(dir / "trace.jsonl");
    run.stderr_text = read_all(dir / "stderr.txt");
    fs::remove_all(dir);
    return run;
}

ChildRun replay(const std::string& script, const Env& env, const std::string& data = VELO_SOURCE_DIR)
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
    char name[] = "/tmp/velo-devices-data-XXXXXX";
    const fs::path data = mkdtemp(name);
    fs::copy(fs::path(VELO_SOURCE_DIR) / "velodat", data / "velodat", fs::copy_options::recursive);
    fs::remove(data / "velodat" / "dig.wav");

    ChildRun with_sound = replay(SOUND_SCRIPT, {}, data);
    ASSERT_EQ(with_sound.status, 0) << with_sound.stderr_text;
    ASSERT_NE(with_sound.trace.find("\"ev\":\"sfx\""), std::string::npos);
    ASSERT_NE(with_sound.trace.find("\"ev\":\"end\""), std::string::npos);
    ASSERT_NE(with_sound.stderr_text.find("velodat/dig.wav"), std::string::npos) << with_sound.stderr_text;

    ChildRun silent = replay(SOUND_SCRIPT, NO_AUDIO_DEVICE, data);
    fs::remove_all(data);
    EXPECT_EQ(silent.status, 0) << silent.stderr_text;
    EXPECT_EQ(silent.trace, with_sound.trace) << silent.stderr_text;
    EXPECT_EQ(silent.stderr_text.find("velodat/dig.wav"), std::string::npos) << silent.stderr_text;
}

TEST(robustness_devices, without_video_start_up_fails_cleanly_with_or_without_sound)
{
    for (const Env& audio : {Env{}, NO_AUDIO_DEVICE}) {
        SCOPED_TRACE(audio.empty() ? "dummy audio" : "no audio device");
        Env env = audio;
        env.push_back({"SDL_VIDEODRIVER", "no-such-video"});

        ChildRun tool = replay("START\n100 RIGHT\n", env);
        EXPECT_EQ(tool.status, 0) << tool.stderr_text;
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
