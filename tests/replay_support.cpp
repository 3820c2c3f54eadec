#include "replay_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

static std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ReplayRun run_replay(const std::string& script, const std::vector<std::string>& extra_args,
                     const std::string& data_dir)
{
    ReplayRun run;
    char dir_template[] = "/tmp/velo-replay-test-XXXXXX";
    run.work_dir = mkdtemp(dir_template);
    const std::string script_path = run.work_dir + "/script.txt";
    const std::string trace_path = run.work_dir + "/trace.jsonl";
    const std::string stderr_path = run.work_dir + "/stderr.txt";
    std::ofstream(script_path) << script;

    std::vector<std::string> args = {VELO_REPLAY_PATH, "--data", data_dir, "--trace", trace_path};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    args.push_back(script_path);

    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen(stderr_path.c_str(), "w", stderr))
            _exit(127);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    run.stderr_text = read_file(stderr_path);
    std::istringstream lines(read_file(trace_path));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            run.trace.push_back(nlohmann::json::parse(line));
    return run;
}

std::vector<nlohmann::json> records(const ReplayRun& run, const std::string& ev)
{
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& r : run.trace)
        if (r.at("ev") == ev)
            found.push_back(r);
    return found;
}

std::vector<std::string> event_names(const ReplayRun& run)
{
    std::vector<std::string> names;
    for (const nlohmann::json& r : run.trace)
        if (r.at("ev") != "frame")
            names.push_back(r.at("ev").get<std::string>());
    return names;
}
