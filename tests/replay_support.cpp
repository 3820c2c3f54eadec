/*
 * Runs the replay program as a child process on a script in a scratch folder and parses the trace
 * it wrote into JSON records. run_replay works in a fixed order: write the script, run the child,
 * read its stderr and trace back. The query functions then only read that trace, in its own order.
 */
#include "replay_support.h"

#include <fstream>
#include <sstream>

ReplayRun run_replay(const std::string& script, const std::vector<std::string>& extra_args,
                     const std::string& data_dir)
{
    ReplayRun run;
    run.scratch = std::make_shared<const ScratchDir>("velo-replay-test");
    run.work_dir = run.scratch->path;
    const std::string script_path = run.work_dir + "/script.txt";
    run.trace_path = run.work_dir + "/trace.jsonl";
    const std::string& trace_path = run.trace_path;
    ChildSetup setup;
    setup.stderr_path = run.work_dir + "/stderr.txt";
    // The temporary stream closes at the end of this statement, so the script is written out
    // before the child starts.
    std::ofstream(script_path) << script;

    std::vector<std::string> args = {"velo-replay", "--data", data_dir, "--trace", trace_path};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    args.push_back(script_path);
    run.status = run_child(VELO_REPLAY_PATH, args, setup).status;
    run.stderr_text = read_file(setup.stderr_path);
    std::istringstream lines(read_file(trace_path));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            run.trace.push_back(nlohmann::json::parse(line));
    return run;
}

std::vector<nlohmann::json> records(const ReplayRun& run, const std::string& ev)
{
    std::vector<nlohmann::json> found;
    // at() throws if a record has no "ev" key.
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
