/*
 * Drives a scripted run through a table of hooks and closes it down afterwards. replay_hooks binds
 * one session to a file-wide pointer, which must happen before a hook is called. Polls take
 * buttons from the session's script cursor, while flips and events become trace records. The stop
 * hook only reports that the cursor is used up; finish_run then completes the trace, takes the end
 * shots and shuts the platform down.
 */
#include "replay_hooks.h"

#include "platform/sheets.h"
#include "platform/startup.h"
#include "replay/trace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The hooks are plain functions; this is the run they serve.
ReplaySession* active_session = nullptr;

// Clears the buffer whether or not there is a trace, because the builders append. Write errors
// stay in the stream's error flag until close_trace checks it.
void write_record(ReplaySession& run)
{
    if (run.trace && !run.record.empty())
        std::fwrite(run.record.data(), 1, run.record.size(), run.trace);
    run.record.clear();
}

void take_shot(ReplaySession& run, const ReplayShot& shot)
{
    std::string error;
    if (!save_screen(shot.file.c_str(), error)) {
        std::fprintf(stderr, "velo-replay: cannot save shot %s: %s\n", shot.file.c_str(), error.c_str());
        run.output_failed = true;
    }
}

// Both lists are sorted, so what lies past each index was never reached. A shot left over counts
// as failed output, and the indexes move to the end so that nothing is reported twice.
void report_untaken_shots(ReplaySession& run)
{
    for (size_t i = run.next_frame_shot; i < run.frame_shots.size(); ++i) {
        const ReplayShot& shot = run.frame_shots[i];
        std::fprintf(stderr, "velo-replay: shot %llu:%s not taken: the run ended after frame %llu\n",
                     static_cast<unsigned long long>(shot.frame), shot.file.c_str(),
                     static_cast<unsigned long long>(run.frames));
        run.output_failed = true;
    }
    run.next_frame_shot = run.frame_shots.size();
    for (size_t i = run.next_poll_shot; i < run.poll_shots.size(); ++i) {
        const ReplayShot& shot = run.poll_shots[i];
        std::fprintf(stderr, "velo-replay: shot poll:%llu:%s not taken: the run ended after poll %llu\n",
                     static_cast<unsigned long long>(shot.frame), shot.file.c_str(),
                     static_cast<unsigned long long>(run.script.polls));
        run.output_failed = true;
    }
    run.next_poll_shot = run.poll_shots.size();
}

// Flushes and closes the trace; a trace that could not be written whole
// must not pass for a good one.
void close_trace(ReplaySession& run)
{
    if (!run.trace)
        return;
    bool failed = std::fflush(run.trace) != 0 || std::ferror(run.trace) != 0;
    int write_errno = errno;
    // The close is attempted even when the flush failed, but only the first error's errno is kept.
    // Standard output stays open.
    if (run.trace != stdout && std::fclose(run.trace) != 0 && !failed) {
        failed = true;
        write_errno = errno;
    }
    run.trace = nullptr;
    if (failed) {
        std::fprintf(stderr, "velo-replay: cannot write the trace: %s\n", std::strerror(write_errno));
        run.output_failed = true;
    }
}

void replay_poll(uint8_t buttons[BTN_COUNT])
{
    ReplaySession& run = *active_session;
    // Shots come before the cursor moves on, while its count is still that of the polls already
    // taken. A shot for poll 3 is thus saved as the fourth poll arrives, before that poll's
    // buttons can change the screen.
    while (run.next_poll_shot < run.poll_shots.size() &&
           run.poll_shots[run.next_poll_shot].frame == run.script.polls)
        take_shot(run, run.poll_shots[run.next_poll_shot++]);
    next_script_poll(run.script, buttons);
}

void replay_frame_flipped(const GameState& s)
{
    ReplaySession& run = *active_session;
    ++run.frames;
    if (run.trace) {
        append_frame_record(run.record, run.frames, s);
        write_record(run);
    }
    while (run.next_frame_shot < run.frame_shots.size() &&
           run.frame_shots[run.next_frame_shot].frame == run.frames)
        take_shot(run, run.frame_shots[run.next_frame_shot++]);
    if (run.paced)
        pace_replay_frame(run.pacing);
}

// Events are flushed one by one; frame records are not, and reach the file with a later flush or
// when the buffer fills.
void replay_trace(const TraceEvent& event)
{
    ReplaySession& run = *active_session;
    if (!run.trace)
        return;
    append_event_record(run.record, event);
    write_record(run);
    // Start-up's failure path may hand the process over to the launcher
    // right after its event; nothing written may be lost with it.
    std::fflush(run.trace);
}

// The run ends at the poll that finds the script used up.
bool replay_stopped()
{
    return active_session->script.used_up;
}

// Matched to the members of RunHooks by position, so an entry can't be moved on its own.
const RunHooks REPLAY_HOOKS = {
    replay_poll,
    nullptr, // delays are traced, not waited
    nullptr,     replay_frame_flipped, replay_trace, replay_stopped,
};

} // namespace

// at_end is tested first, so a shot with both flags set is taken at the end of the run.
void plan_shots(ReplaySession& run, const std::vector<ReplayShot>& shots)
{
    for (const ReplayShot& shot : shots)
        (shot.at_end ? run.end_shots : shot.at_poll ? run.poll_shots : run.frame_shots).push_back(shot);
    const auto earlier = [](const ReplayShot& a, const ReplayShot& b) { return a.frame < b.frame; };
    // Stable sorting keeps shots for the same frame or poll in the order given. The hooks compare
    // only the next shot in line, so an unsorted list would hold up later ones.
    std::stable_sort(run.frame_shots.begin(), run.frame_shots.end(), earlier);
    std::stable_sort(run.poll_shots.begin(), run.poll_shots.end(), earlier);
    run.next_frame_shot = 0;
    run.next_poll_shot = 0;
}

// The table refers to the run by address: the session must stay alive and in place while hooks can
// be called.
const RunHooks& replay_hooks(ReplaySession& run)
{
    active_session = &run;
    return REPLAY_HOOKS;
}

int finish_run(ReplaySession& run)
{
    if (run.trace) {
        // The hooks here never raise run.polls, so after a script of 120 polls the sum is 0 + 120.
        append_end_record(run.record, run.frames, run.polls + run.script.polls);
        write_record(run);
    }
    for (const ReplayShot& shot : run.end_shots)
        take_shot(run, shot);
    report_untaken_shots(run);
    if (run.paced)
        report_pacing(run.pacing, stderr);
    close_trace(run);
    // Comes after the end shots, which need the screen. The exit status is read last, since the
    // shots, the untaken-shot report and the trace's close can each mark the output as failed.
    shut_down_platform();
    return run.output_failed ? 1 : 0;
}

// The status is 1 whatever became of the output, as start-up itself failed. No end record is
// written.
int finish_failed_startup(ReplaySession& run)
{
    // The screen went with SDL in the hand-over attempt: no shot can be taken.
    for (const ReplayShot& shot : run.end_shots) {
        std::fprintf(stderr, "velo-replay: shot end:%s not taken: start-up failed\n", shot.file.c_str());
        run.output_failed = true;
    }
    report_untaken_shots(run);
    close_trace(run);
    return 1;
}
