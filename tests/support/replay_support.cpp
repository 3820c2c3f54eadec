/*
 * Runs velo-replay on a script inside a new scratch folder and parses the trace it leaves, one
 * JSON value a line. The other functions pick from that parsed trace and keep its order.
 */
#include "replay_support.h"

ReplayRun run_replay(const std::string& script, const std::vector<std::string>& extra_args,
                     const std::string& data_dir)
{
    ReplayRun run;
    // Shared ownership keeps the folder, and so the paths in the result, valid for as long as any
    // copy of the run exists.
    run.scratch = std::make_shared<const ScratchDir>("velo-replay-test");
    run.work_dir = run.scratch->path;
    run.trace_path = *run.scratch / "trace.jsonl";
    const std::string script_path = *run.scratch / "script.txt";
    write_file(script_path, script);

    std::vector<std::string> args = {"--data", data_dir, "--trace", run.trace_path};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    // The script path goes last, after the extra options.
    args.push_back(script_path);
    const ChildRun child = run_child(VELO_REPLAY_PATH, args);
    run.status = child.status;
    run.stderr_text = child.err;
    for (const std::string& line : lines_of(read_file(run.trace_path)))
        if (!line.empty())
            run.trace.push_back(nlohmann::json::parse(line));
    return run;
}

std::vector<nlohmann::json> records(const ReplayRun& run, const std::string& ev)
{
    std::vector<nlohmann::json> found;
    // at() throws on a record without "ev" instead of passing over it.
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
