// velo-replay as a program: faults stop it before the game runs, a used-up
// script ends the run with its end record, shots are saved, and a failed
// start-up is traced.
#include "child_process.h"
#include "platform/startup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// The tool itself, run as a separate process from the scratch folder `dir`,
// with `files` written there first.
ChildRun run_tool(const ScratchDir& dir, const std::vector<std::string>& args, const Files& files = {},
                  const std::string& stdin_text = "", const char* video_driver = "dummy")
{
    // The files are written before the child starts, so the tool finds them on its first read.
    // With an empty list the scratch folder stays as it was.
    for (const auto& f : files)
        write_file(dir / f.first, f.second);
    ChildSetup setup;
    setup.dir = dir.path;
    setup.stdin_text = stdin_text;
    // The default dummy driver needs no screen. The start-up failure test passes a driver name
    // that SDL does not have.
    setup.env = {{"SDL_VIDEODRIVER", video_driver}};
    return run_child(VELO_REPLAY_PATH, args, setup);
}

TEST(replay_tool, faults_stop_it_with_status_2_and_one_line_before_the_game_runs)
{
    struct Case {
        std::vector<std::string> args;
        std::string script;
        std::string stdin_text;
        std::string message; // the whole line, or empty to check only its start
        // Read when message is empty. It leaves the rest of the line open, such as the reason the
        // system gives for a folder that cannot be entered.
        std::string starts_with;
    };
    // clang-format off
    const Case cases[] = {
        {{"run.txt"}, "START\n\n7 JUMP\n", "", "run.txt:3: unknown button 'JUMP'", ""},
        {{"run.txt"}, "30\n", "", "run.txt:1: count without a button", ""},
        {{"-"}, "", "A\n0 B\n", "<stdin>:2: count out of range '0'", ""},
        {{"missing.txt"}, "", "", "missing.txt: cannot open: No such file or directory", ""},
        {{}, "", "", "", "velo-replay: no script given"},
        {{"--frobnicate", "run.txt"}, "START\n", "", "", "velo-replay: unknown option '--frobnicate'"},
        {{"--shot", "0:a.bmp", "run.txt"}, "START\n", "", "", "velo-replay: --shot frame out of range"},
        {{"--data", "no/such/dir", "run.txt"}, "START\n", "", "",
         "velo-replay: cannot enter no/such/dir: "},
        {{"--trace", "no/such/dir/t.jsonl", "--data", VELO_SOURCE_DIR, "run.txt"}, "START\n", "", "",
         "velo-replay: cannot write "},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's files from being found by the next.
        const ScratchDir dir("velo-replay-tool");
        // run.txt is written for every case, even where the arguments do not name it, so the
        // missing.txt and no-script rows fail for their own reason and not because the folder is
        // empty.
        const ChildRun r = run_tool(dir, c.args, {{"run.txt", c.script}}, c.stdin_text);
        EXPECT_EQ(r.status, 2) << c.message << c.starts_with;
        EXPECT_EQ(r.out, "") << "the game must not run: " << c.message << c.starts_with;
        const std::vector<std::string> err_lines = lines_of(r.err);
        // This has to be fatal because err_lines[0] is read next. It leaves the whole test, so the
        // rows after a failing one are not run.
        ASSERT_EQ(err_lines.size(), 1u) << c.message << c.starts_with;
        // rfind with position 0 can match at the start of the line and nowhere else, so a result
        // of 0 means the line begins with the text.
        if (!c.message.empty())
            EXPECT_EQ(err_lines[0], c.message);
        else
            EXPECT_EQ(err_lines[0].rfind(c.starts_with, 0), 0u) << err_lines[0];
    }
}

// Gives the event name of one trace line, or "?" when the line does not begin with an ev key, so a
// malformed line shows up in the compared list instead of being dropped.
std::string ev_of(const std::string& line)
{
    size_t start = line.find("{\"ev\":\"");
    if (start != 0)
        return "?";
    // The opening {"ev":" is 7 characters long, so the name starts at index 7. For {"ev":"title"}
    // the closing quote is at 12 and substr(7, 5) gives title.
    size_t end = line.find('"', 7);
    return line.substr(7, end - 7);
}

TEST(replay_tool, a_used_up_script_ends_the_run_with_an_end_record)
{
    // START ends the title wait at its first poll, then 30 frame polls; the
    // poll of frame 31 finds the script used up.
    const ScratchDir dir("velo-replay-tool");
    // The lone "-" makes the tool read its script from standard input. START is one poll and "30
    // -" is thirty more, which gives the 31 polls of the end record.
    const ChildRun r = run_tool(dir, {"--data", VELO_SOURCE_DIR, "-"}, {}, "START # go\n30 -\n");
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "{\"ev\":\"title\"}");
    EXPECT_EQ(lines.back(), "{\"ev\":\"end\",\"frames\":31,\"polls\":31}");

    std::vector<std::string> events;
    uint64_t next_n = 1;
    for (const std::string& line : lines) {
        std::string ev = ev_of(line);
        // Frame records are checked by number and all others are collected by name, so the
        // expected list below need not repeat the frames.
        if (ev != "frame") {
            events.push_back(ev);
            continue;
        }
        // The comma after the number matters: without it, frame 3 would also accept a line for
        // frame 30.
        EXPECT_EQ(line.rfind("{\"ev\":\"frame\",\"n\":" + std::to_string(next_n) + ",", 0), 0u) << line;
        ++next_n;
    }
    // next_n stands one past the last frame seen, so 32 means that frames 1 to 31 came without a
    // gap or a repeat.
    EXPECT_EQ(next_n, 32u);
    const std::vector<std::string> expected = {"title", "halt",  "volume", "music",  "delay",
                                               "delay", "music", "halt",   "volume", "setup",
                                               "delay", "music", "end"};
    EXPECT_EQ(events, expected);
}

// A script holding just a comment has no polls. The run still counts as a success, with status 0
// and an end record of zero frames and zero polls.
TEST(replay_tool, an_empty_script_ends_at_the_first_poll)
{
    const ScratchDir dir("velo-replay-tool");
    const ChildRun r = run_tool(dir, {"--data", VELO_SOURCE_DIR, "run.txt"},
                                {{"run.txt", "# nothing\n"}});
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "{\"ev\":\"end\",\"frames\":0,\"polls\":0}");
}

TEST(replay_tool, shots_are_saved_at_their_frame_and_at_the_end_beside_the_trace_file)
{
    const ScratchDir dir("velo-replay-tool");
    // The trace and shot names are relative while --data names another folder. They must still
    // land in the folder the tool was started in, which is where they are read back.
    const ChildRun r = run_tool(dir,
                                {"--data", VELO_SOURCE_DIR, "--trace", "t.jsonl", "--shot", "2:two.bmp",
                                 "--shot", "end:end.bmp", "run.txt"},
                                {{"run.txt", "START\n4 -\n"}});
    ASSERT_EQ(r.status, 0);
    // With --trace naming a file, no record may reach standard output as well.
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> lines = lines_of(read_file(dir / "t.jsonl"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "{\"ev\":\"end\",\"frames\":5,\"polls\":5}");
    // A BMP file begins with the letters BM, so this shows that a picture was written without
    // comparing its pixels.
    EXPECT_EQ(read_file(dir / "two.bmp").substr(0, 2), "BM");
    EXPECT_EQ(read_file(dir / "end.bmp").substr(0, 2), "BM");
}

// One run gives what the shorter runs' end shots give, as the title's
// reference pictures are made.
TEST(replay_tool, a_shot_at_poll_n_is_the_end_shot_of_a_script_of_n_polls)
{
    const ScratchDir dir("velo-replay-tool");
    // The polls are asked for out of order, 30 before 7, and 45 is also the script's last poll, so
    // neither the order of the options nor the end of the script may matter.
    const ChildRun r = run_tool(dir,
                                {"--data", VELO_SOURCE_DIR, "--no-trace", "--shot", "poll:30:p30.bmp",
                                 "--shot", "poll:7:p7.bmp", "--shot", "poll:45:p45.bmp", "run.txt"},
                                {{"run.txt", "45 -\n"}});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* polls : {"7", "30", "45"}) {
        const ScratchDir one("velo-replay-tool");
        const ChildRun e = run_tool(
            one, {"--data", VELO_SOURCE_DIR, "--no-trace", "--shot", "end:end.bmp", "run.txt"},
            {{"run.txt", std::string(polls) + " -\n"}});
        ASSERT_EQ(e.status, 0) << e.err;
        const std::string shot = read_file(dir / (std::string("p") + polls + ".bmp"));
        EXPECT_EQ(shot.substr(0, 2), "BM") << polls;
        // Comparing inside EXPECT_TRUE keeps the raw picture bytes out of the failure message.
        EXPECT_TRUE(shot == read_file(one / "end.bmp")) << polls;
    }
    // The caption sways: shots of different polls must differ.
    EXPECT_FALSE(read_file(dir / "p7.bmp") == read_file(dir / "p30.bmp"));
}

TEST(replay_tool, a_shot_that_is_never_taken_is_reported_as_a_failure)
{
    const ScratchDir dir("velo-replay-tool");
    // Three shots that cannot succeed: the script gives 5 polls, so frame 50 and poll 9 are not
    // reached, and the end shot goes to a folder that does not exist. The game does run, hence
    // status 1 and not 2.
    const ChildRun r = run_tool(dir,
                                {"--data", VELO_SOURCE_DIR, "--no-trace", "--shot", "50:late.bmp",
                                 "--shot", "poll:9:late-poll.bmp", "--shot", "end:no/such/dir/end.bmp",
                                 "run.txt"},
                                {{"run.txt", "START\n4 -\n"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // One flag per shot, so the messages may come in any order and among other lines, but none of
    // the three may be left out.
    bool told_late = false, told_late_poll = false, told_end = false;
    for (const std::string& line : lines_of(r.err)) {
        told_late |= line.rfind("velo-replay: shot 50:", 0) == 0;
        told_late_poll |= line.rfind("velo-replay: shot poll:9:", 0) == 0;
        told_end |= line.rfind("velo-replay: cannot save shot ", 0) == 0;
    }
    EXPECT_TRUE(told_late);
    EXPECT_TRUE(told_late_poll);
    EXPECT_TRUE(told_end);
}

TEST(replay_tool, a_failed_start_up_is_traced_and_exits_1)
{
    if (access(LAUNCHER_PATH, X_OK) == 0)
        GTEST_SKIP() << "a launcher is installed here; the hand-over would start it";
    const ScratchDir dir("velo-replay-tool");
    const ChildRun r = run_tool(dir, {"run.txt"}, {{"run.txt", "START\n"}}, "", "no-such-video-driver");
    EXPECT_EQ(r.status, 1) << "as the game's own exit";
    // The whole output is compared, so the failure record must be the sole one, with no title or
    // end record around it.
    EXPECT_EQ(r.out, "{\"ev\":\"startup_failed\"}\n");
}

} // namespace
