// velo-replay --record's script writer. Its command line is tested with the
// rest of velo-replay's; the real window by record_watch_window.sh.
#include "child_process.h"
#include "core/buttons.h"
#include "replay/recorder.h"
#include "replay/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A button's number is its bit's position in the mask, so it must lie from 0 to 31.
constexpr uint32_t bit(int button)
{
    return uint32_t(1) << button;
}

// Every poll's buttons, one entry per poll, as a script gives them back.
std::vector<uint32_t> polls_of(const std::vector<ScriptRun>& script)
{
    std::vector<uint32_t> polls;
    for (const ScriptRun& s : script)
        polls.insert(polls.end(), s.count, s.buttons);
    return polls;
}

// Takes a recording through its whole life: start, one call per poll, finish. The file is read
// only after the finish, because the last run is not written until then.
std::string record(const std::vector<uint32_t>& polls, const std::string& path)
{
    Recording rec;
    std::string error;
    EXPECT_TRUE(start_recording(rec, path, "recorded by velo-replay --record", error)) << error;
    for (uint32_t buttons : polls)
        record_poll(rec, buttons);
    EXPECT_TRUE(finish_recording(rec));
    return read_file(path);
}

} // namespace

TEST(replay_recorder, runs_of_the_same_buttons_are_one_counted_line)
{
    ScratchDir dir("velo-recording");
    const std::string path = dir.path + "/run.txt";
    const uint32_t right_a = bit(BTN_RIGHT) | bit(BTN_A);
    // A run of one poll is written without a count and longer runs with one, so three idle polls
    // become "3 -" and a single START stands alone.
    EXPECT_EQ(record({0, 0, 0, bit(BTN_START), right_a, right_a, 0, bit(BTN_VOLDOWN)}, path),
              "# recorded by velo-replay --record\n"
              "3 -\n"
              "START\n"
              "2 RIGHT A\n"
              "-\n"
              "VOLDOWN\n");
    // The path is the one just used, so this also shows that a new recording replaces the old
    // contents. With no polls only the heading is left.
    EXPECT_EQ(record({}, path), "# recorded by velo-replay --record\n");
}

TEST(replay_recorder, what_is_recorded_parses_back_to_the_same_polls)
{
    ScratchDir dir("velo-recording");
    // Limited to buttons a script has names for, since any other bit could not survive the trip
    // through text.
    const uint32_t every = script_nameable_buttons();
    const std::vector<std::vector<uint32_t>> cases = {
        {0},
        {every},
        {every, every, 0, every},
        {bit(BTN_UP) | bit(BTN_DOWN) | bit(BTN_L) | bit(BTN_R) | bit(BTN_SELECT) | bit(BTN_B)},
        {bit(BTN_LEFT), bit(BTN_LEFT), bit(BTN_VOLUP), 0, 0, bit(BTN_LEFT)},
    };
    for (const std::vector<uint32_t>& polls : cases) {
        const std::string path = dir.path + "/run.txt";
        const std::string text = record(polls, path);
        std::vector<ScriptRun> script;
        std::string error;
        ASSERT_TRUE(parse_script(text, path, script, error)) << error << "\n" << text;
        // Compares poll by poll rather than run by run, so how the writer splits its lines does
        // not matter here.
        EXPECT_EQ(polls_of(script), polls) << text;
    }
}

// A wait at the title polls as fast as it can, so one run can outgrow
// what a script line may count.
TEST(replay_recorder, a_run_longer_than_a_line_may_count_goes_on_the_next_line)
{
    ScratchDir dir("velo-recording");
    const std::string path = dir.path + "/run.txt";
    Recording rec;
    std::string error;
    ASSERT_TRUE(start_recording(rec, path, "long", error)) << error;
    // Two polls past the limit: the first line must close at exactly SCRIPT_COUNT_MAX and the
    // remaining 2 open a line of their own, with no poll lost or counted twice.
    for (uint32_t i = 0; i < SCRIPT_COUNT_MAX + 2; ++i)
        record_poll(rec, 0);
    record_poll(rec, bit(BTN_START));
    ASSERT_TRUE(finish_recording(rec));
    EXPECT_EQ(read_file(path), "# long\n" + std::to_string(SCRIPT_COUNT_MAX) + " -\n2 -\nSTART\n");
}

TEST(replay_recorder, every_finished_run_is_in_the_file_before_the_end)
{
    ScratchDir dir("velo-recording");
    const std::string path = dir.path + "/run.txt";
    Recording rec;
    std::string error;
    ASSERT_TRUE(start_recording(rec, path, "so far", error)) << error;
    record_poll(rec, bit(BTN_START));
    record_poll(rec, 0);
    record_poll(rec, 0);
    // The change to nothing held ended START's run and put it in the file. The idle run is still
    // growing, so its count is not known and it is not written until the finish.
    EXPECT_EQ(read_file(path), "# so far\nSTART\n");
    ASSERT_TRUE(finish_recording(rec));
    EXPECT_EQ(read_file(path), "# so far\nSTART\n2 -\n");
}

TEST(replay_recorder, a_file_that_cannot_be_written_is_a_failure)
{
    Recording rec;
    std::string error;
    EXPECT_FALSE(start_recording(rec, "/nonexistent-folder/run.txt", "x", error));
    EXPECT_NE(error.find("/nonexistent-folder/run.txt"), std::string::npos) << error;

    // On Linux /dev/full opens normally but fails writes for lack of space, so the start succeeds
    // and the failure has to be reported by finish_recording.
    ASSERT_TRUE(start_recording(rec, "/dev/full", "x", error)) << error;
    record_poll(rec, 0);
    // The capture must begin before the finish, which is what prints the message naming the file.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(finish_recording(rec));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/dev/full"), std::string::npos);
}
