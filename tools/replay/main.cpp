// velo-replay: runs the game with its buttons read from a script and writes
// what it does as a trace.
#include "game/program.h"
#include "options.h"
#include "core/quit.h"
#include "platform/sheets.h"
#include "live_hooks.h"
#include "replay/digests.h"
#include "replay/pack_run.h"
#include "replay/random_script.h"
#include "replay/recorder.h"
#include "replay/script.h"
#include "replay_hooks.h"
#include "confirm.h"
#include "verify.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

constexpr size_t TRACE_BUFFER_BYTES = 1 << 20;

// The recording's first line: what made it, and when.
static std::string recording_comment()
{
    char when[32] = "";
    std::time_t now = std::time(nullptr);
    if (std::tm* utc = std::gmtime(&now))
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", utc);
    return std::string("recorded by velo-replay --record, ") + when +
           ": each line holds its buttons for COUNT polls";
}

// The test helpers' output, written whole or reported.
static int print_all(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "velo-replay: cannot write standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

static int command_line_fault(const std::string& message)
{
    std::fprintf(stderr, "velo-replay: %s\n", message.c_str());
    return 2;
}

// Output paths are meant from where the tool was started, not from --data.
static std::string from_start_dir(const std::string& start_dir, const std::string& path)
{
    if (path.empty() || path[0] == '/' || start_dir.empty())
        return path;
    return start_dir + "/" + path;
}

int main(int argc, char** argv)
{
    ReplayOptions options;
    std::string error;
    if (!parse_command_line(argc, argv, options, error))
        return command_line_fault(error + " (" + REPLAY_USAGE + ")");
    if (options.help) {
        std::printf("%s\n", REPLAY_USAGE);
        return 0;
    }
    if (options.random_script) {
        std::string script;
        if (!random_script_from(options.data_dir, options.random_seed, options.random_polls, script,
                                error)) {
            std::fprintf(stderr, "velo-replay: %s\n", error.c_str());
            return 2;
        }
        return print_all(script);
    }
    if (!options.digests_trace.empty()) {
        std::string trace;
        if (!read_script_text(options.digests_trace, trace, error)) {
            std::fprintf(stderr, "velo-replay: %s\n", error.c_str());
            return 2;
        }
        return print_all(trace_pin(trace));
    }
    if (!options.confirm_pack.empty())
        return run_confirm(options.confirm_pack, options.script, options.data_dir);
    if (!options.verify_pack.empty())
        return run_verify(options.verify_pack, options.verify_scripts, options.data_dir);

    const bool recording = !options.record_file.empty();
    static ReplaySession run;
    // Read before --data moves away from where the tool was started.
    static RunPack pack;
    if (!options.pack_file.empty() && !load_run_pack(options.pack_file, pack, error)) {
        std::fprintf(stderr, "velo-replay: %s\n", error.c_str());
        return 2;
    }
    if (options.start_level > pack.pack.levels.size())
        return command_line_fault("--start-level " + std::to_string(options.start_level) + ": " +
                                  options.pack_file + " has " + std::to_string(pack.pack.levels.size()) +
                                  " levels");
    if (!recording) {
        std::string text;
        if (!read_script_text(options.script, text, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        if (!parse_script(text, script_display_name(options.script), run.script.script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        if (!script_fits_pack(text, script_display_name(options.script), pack.sha256, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }

    if (!options.data_dir.empty()) {
        char* cwd = getcwd(nullptr, 0);
        std::string start_dir = cwd ? cwd : "";
        std::free(cwd);
        if (start_dir.empty())
            return command_line_fault("cannot tell the current directory: " +
                                      std::string(std::strerror(errno)));
        options.trace_file = from_start_dir(start_dir, options.trace_file);
        options.record_file = from_start_dir(start_dir, options.record_file);
        for (ReplayShot& shot : options.shots)
            shot.file = from_start_dir(start_dir, shot.file);
        if (chdir(options.data_dir.c_str()) != 0)
            return command_line_fault("cannot enter " + options.data_dir + ": " + std::strerror(errno));
    }
    plan_shots(run, options.shots);
    run.paced = options.paced;

    // A live session's trace goes only where --trace says; a watched one has none.
    const bool tracing = recording ? !options.trace_file.empty() : !options.no_trace && !options.watch;
    if (tracing) {
        run.trace = options.trace_file.empty() ? stdout : std::fopen(options.trace_file.c_str(), "w");
        if (!run.trace)
            return command_line_fault("cannot write " + options.trace_file + ": " +
                                      std::strerror(errno));
        std::setvbuf(run.trace, nullptr, _IOFBF, TRACE_BUFFER_BYTES);
        if (!options.pack_file.empty())
            std::fputs(pack_record(pack).c_str(), run.trace);
    }

    static Recording record;
    // A recording on a pack names it on a second comment line.
    const std::string comment = recording_comment() +
                                (options.pack_file.empty() ? "" : "\n" + pack_script_line(pack.sha256));
    if (recording && !start_recording(record, options.record_file, comment, error)) {
        std::fprintf(stderr, "velo-replay: %s\n", error.c_str());
        return 1;
    }

    // Recording and watching are for a player, in a window with sound, and
    // end, as the game does, on a close or on SIGINT or SIGTERM.
    if (!recording && !options.watch) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    } else {
        catch_quit_signals();
    }
    // For comparing pictures and speed with SDL's own blitter.
    use_general_blit_only(std::getenv("VELO_GENERAL_BLIT") != nullptr);
    const RunHooks& hooks = recording       ? record_hooks(run, record)
                            : options.watch ? watch_hooks(run)
                                            : replay_hooks(run);
    // A failed start-up that could not hand over to the launcher also comes
    // back, with 1: the run is then over as the game's would be.
    const Pack* played = options.pack_file.empty() ? nullptr : &pack.pack;
    const int start = options.start_level > 0 ? int(options.start_level - 1) : 0;
    int status = run_program(hooks, played, start) == 0 ? finish_run(run) : finish_failed_startup(run);
    if (recording && !finish_recording(record))
        status = 1;
    return status;
}
