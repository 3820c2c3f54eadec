/*
 * Plays a script through the platform's edge table and traces what the game does. replay_edges
 * binds one session to a file-wide pointer that the edges read, so it must run before the game
 * calls them. The poll edge hands out the script's buttons and, when none are left, finishes the
 * run and exits the process from inside the poll. The tracing edges build a record in the
 * session's buffer and write it at once.
 */
#include "replay_edges.h"

#include "platform/sheets.h"
#include "platform/sound.h"
#include "trace.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The edges are plain functions; this is the run they serve.
ReplaySession* active_session = nullptr;

// The buffer is cleared even when nothing is written, since the record builders append to it. The
// result of fwrite isn't looked at here: a failed write leaves the stream's error flag set, and
// close_trace tests that flag.
void write_record(ReplaySession& run)
{
    if (run.trace && !run.record.empty())
        std::fwrite(run.record.data(), 1, run.record.size(), run.trace);
    run.record.clear();
}

// A shot that can't be saved marks the run as failed but doesn't stop it, so the remaining shots
// and the trace are still produced.
void take_shot(ReplaySession& run, const ReplayShot& shot)
{
    if (!screen || SDL_SaveBMP(screen, shot.file.c_str()) != 0) {
        std::fprintf(stderr, "velo-replay: cannot save shot %s: %s\n", shot.file.c_str(),
                     screen ? SDL_GetError() : "no screen");
        run.output_failed = true;
    }
}

// The shots are in frame order, so those from next_frame_shot on are the ones the run never
// reached. Moving the index to the end keeps a second call from reporting them again.
void report_untaken_shots(ReplaySession& run)
{
    for (size_t i = run.next_frame_shot; i < run.frame_shots.size(); ++i) {
        const ReplayShot& shot = run.frame_shots[i];
        std::fprintf(stderr,
                     "velo-replay: shot %llu:%s not taken: the run ended after frame %llu\n",
                     static_cast<unsigned long long>(shot.frame), shot.file.c_str(),
                     static_cast<unsigned long long>(run.frames));
        run.output_failed = true;
    }
    run.next_frame_shot = run.frame_shots.size();
}

// Flushes and closes the trace; a trace that could not be written whole
// must not pass for a good one.
void close_trace(ReplaySession& run)
{
    if (!run.trace)
        return;
    // errno is saved before fclose, which may overwrite it.
    bool failed = std::fflush(run.trace) != 0 || std::ferror(run.trace) != 0;
    int write_errno = errno;
    // Standard output is flushed but left open. The close comes before the !failed test, so the
    // file is closed even after a failed flush, and the first error's errno is the one reported.
    if (run.trace != stdout && std::fclose(run.trace) != 0 && !failed) {
        failed = true;
        write_errno = errno;
    }
    run.trace = nullptr;
    if (failed) {
        std::fprintf(stderr, "velo-replay: cannot write the trace: %s\n",
                     std::strerror(write_errno));
        run.output_failed = true;
    }
}

// The order matters: the end record goes out while the trace is open, the end shots are taken
// while SDL still holds the screen, and the status is worked out only after the steps that can set
// output_failed.
[[noreturn]] void end_run(ReplaySession& run)
{
    if (run.trace) {
        append_end_record(run.record, run.frames, run.polls);
        write_record(run);
    }
    for (const ReplayShot& shot : run.end_shots)
        take_shot(run, shot);
    report_untaken_shots(run);
    if (run.paced)
        report_pacing(run.pacing, stderr);
    close_trace(run);
    int status = run.output_failed ? 1 : 0;
    // The mixer's thread must be stopped before the process goes, or it
    // could mix from music being torn down.
    close_audio_safely();
    SDL_Quit();
    // _exit doesn't flush stdio buffers, so both streams are flushed by hand.
    std::fflush(stdout);
    std::fflush(stderr);
    // Nothing is left to release: _exit spares the game's never-freed
    // program-wide handles from a leak check that would only report them.
    _exit(status);
}

void replay_poll(uint8_t buttons[BTN_COUNT])
{
    ReplaySession& run = *active_session;
    // A loop rather than a single step, so stretches with a count of 0 are passed over. With
    // counts 2, 0, 3 the third poll leaves stretch 0, skips stretch 1 and takes its buttons from
    // stretch 2.
    while (run.stretch < run.script.size() && run.used_of_stretch >= run.script[run.stretch].count) {
        ++run.stretch;
        run.used_of_stretch = 0;
    }
    // The poll that finds the script used up isn't counted, so the end record gives just the polls
    // the script answered. end_run doesn't return, so the lookup below has a valid index.
    if (run.stretch >= run.script.size())
        end_run(run);
    uint32_t held = run.script[run.stretch].buttons;
    ++run.used_of_stretch;
    ++run.polls;
    // Bit i of the mask is entry i of the array: a mask of 1 presses button 0 and releases the
    // others.
    for (int i = 0; i < BTN_COUNT; ++i)
        buttons[i] = uint8_t((held >> i) & 1);
}

// The pause is written to the trace but not waited out, so a replay isn't slowed by it.
void replay_pause(int ms)
{
    ReplaySession& run = *active_session;
    if (!run.trace)
        return;
    append_number_record(run.record, "delay", "ms", ms);
    write_record(run);
}

// Title flips leave no record and don't add to the frame count.
void replay_title_step_flipped(TitleFlip)
{
}

// The count goes up first, so the first frame is number 1 in both the trace and the shot requests.
// The paced wait comes last, after the record and the shots of this frame.
void replay_frame_flipped(const GameState& s)
{
    ReplaySession& run = *active_session;
    ++run.frames;
    if (run.trace) {
        append_frame_record(run.record, run.frames, s);
        write_record(run);
    }
    // Several shots may name the same frame; the loop takes them all before moving on.
    while (run.next_frame_shot < run.frame_shots.size() &&
           run.frame_shots[run.next_frame_shot].frame == run.frames)
        take_shot(run, run.frame_shots[run.next_frame_shot++]);
    if (run.paced)
        pace_replay_frame(run.pacing);
}

void replay_trace_title()
{
    ReplaySession& run = *active_session;
    if (!run.trace)
        return;
    append_bare_record(run.record, "title");
    write_record(run);
}

void replay_trace_music(const char* file, int loops)
{
    ReplaySession& run = *active_session;
    if (!run.trace)
        return;
    append_music_record(run.record, file, loops);
    write_record(run);
}

void replay_trace_halt()
{
    ReplaySession& run = *active_session;
    if (!run.trace)
        return;
    append_bare_record(run.record, "halt");
    write_record(run);
}

void replay_trace_volume(int value)
{
    ReplaySession& run = *active_session;
    if (!run.trace)
        return;
    append_number_record(run.record, "volume", "value", value);
    write_record(run);
}

void replay_trace_sfx(const char* name)
{
    ReplaySession& run = *active_session;
    if (!run.trace)
        return;
    append_name_record(run.record, "sfx", "name", name);
    write_record(run);
}

void replay_trace_setup(const GameState& s)
{
    ReplaySession& run = *active_session;
    if (!run.trace)
        return;
    append_setup_record(run.record, s);
    write_record(run);
}

void replay_trace_banner(const char* name)
{
    ReplaySession& run = *active_session;
    if (!run.trace)
        return;
    append_name_record(run.record, "banner", "name", name);
    write_record(run);
}

void replay_trace_startup_failed()
{
    ReplaySession& run = *active_session;
    if (!run.trace)
        return;
    append_bare_record(run.record, "startup_failed");
    write_record(run);
    // The hand-over to the launcher may replace this process at once.
    std::fflush(run.trace);
}

// The entries are matched to the members of PlatformEdges by position, so their order must follow
// that struct.
const PlatformEdges REPLAY_EDGES = {
    replay_poll,
    replay_pause,
    replay_title_step_flipped,
    replay_frame_flipped,
    replay_trace_title,
    replay_trace_music,
    replay_trace_halt,
    replay_trace_volume,
    replay_trace_sfx,
    replay_trace_setup,
    replay_trace_banner,
    replay_trace_startup_failed,
};

} // namespace

void plan_shots(ReplaySession& run, const std::vector<ReplayShot>& shots)
{
    for (const ReplayShot& shot : shots)
        (shot.at_end ? run.end_shots : run.frame_shots).push_back(shot);
    // The sort is stable, so shots of the same frame are taken in the order they were asked for.
    // The frame edge looks only at the next shot in line and depends on this order.
    std::stable_sort(run.frame_shots.begin(), run.frame_shots.end(),
                     [](const ReplayShot& a, const ReplayShot& b) { return a.frame < b.frame; });
    run.next_frame_shot = 0;
}

// Only the address of the run is kept, so the session must outlive every edge call. Binding
// another run redirects the whole table.
const PlatformEdges& replay_edges(ReplaySession& run)
{
    active_session = &run;
    return REPLAY_EDGES;
}

// Unlike end_run this returns to its caller, and it writes no end record to the trace.
int finish_failed_startup(ReplaySession& run)
{
    // The screen went with SDL in the hand-over attempt: no shot can be taken.
    for (const ReplayShot& shot : run.end_shots) {
        std::fprintf(stderr, "velo-replay: shot end:%s not taken: start-up failed\n",
                     shot.file.c_str());
        run.output_failed = true;
    }
    report_untaken_shots(run);
    close_trace(run);
    return run.output_failed ? 1 : 0;
}
