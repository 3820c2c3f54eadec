// The replay tool's own behaviour: its scripts, its command line, the
// records it writes, and how a run ends.
#include "child_process.h"
#include "game/state.h"
#include "options.h"
#include "platform/buttons.h"
#include "platform/edges.h"
#include "platform/startup.h"
#include "script.h"
#include "trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The button's number is its bit position, so it must lie between 0 and 31 for the shift to be
// defined.
constexpr uint32_t bit(int button)
{
    return uint32_t(1) << button;
}

struct GoodScript {
    const char* text;
    std::vector<std::pair<uint32_t, uint32_t>> stretches; // count, buttons
};

struct BadScript {
    const char* text;
    const char* error;
};

// Parses a script that must be valid and returns (count, buttons) pairs, which == compares and
// gtest can print. A parse failure is recorded with EXPECT, since a function that returns a value
// cannot use ASSERT.
std::vector<std::pair<uint32_t, uint32_t>> parsed(const std::string& text)
{
    std::vector<ScriptStretch> stretches;
    std::string error;
    EXPECT_TRUE(parse_script(text, "run.txt", stretches, error)) << text << " -> " << error;
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const ScriptStretch& s : stretches)
        out.emplace_back(s.count, s.buttons);
    return out;
}

TEST(ReplayScript, good_scripts_parse_to_their_stretches)
{
    // These cases fix the grammar. A line without a count lasts one poll, "-" adds no button, and
    // naming a button twice is the same as once. A # starts a comment even right after a word,
    // tabs and a carriage return count as space, and the last line needs no newline. Counts are
    // decimal, so 007 is 7, and 100000000 is the largest. Equal neighbours are not merged: "1
    // -\n-\n" stays two stretches.
    const GoodScript cases[] = {
        {"", {}},
        {"# only a comment\n\n   \t\n", {}},
        {"START\n20 -\nA RIGHT\n9 RIGHT\n",
         {{1, bit(BTN_START)}, {20, 0}, {1, bit(BTN_A) | bit(BTN_RIGHT)}, {9, bit(BTN_RIGHT)}}},
        {"UP DOWN LEFT RIGHT START SELECT L R A B VOLUP VOLDOWN",
         {{1, bit(BTN_UP) | bit(BTN_DOWN) | bit(BTN_LEFT) | bit(BTN_RIGHT) | bit(BTN_START) |
                  bit(BTN_SELECT) | bit(BTN_L) | bit(BTN_R) | bit(BTN_A) | bit(BTN_B) |
                  bit(BTN_VOLUP) | bit(BTN_VOLDOWN)}}},
        {"3 A - B # dig both ways\r\n", {{3, bit(BTN_A) | bit(BTN_B)}}},
        {"- A\nA A\n", {{1, bit(BTN_A)}, {1, bit(BTN_A)}}},
        {"\t100000000\tUP", {{100000000, bit(BTN_UP)}}},
        {"007 L#no space before the comment", {{7, bit(BTN_L)}}},
        {"1 -\n-\n", {{1, 0}, {1, 0}}},
    };
    for (const GoodScript& c : cases)
        EXPECT_EQ(parsed(c.text), c.stretches) << c.text;
}

TEST(ReplayScript, each_bad_script_gives_its_one_line_message)
{
    const BadScript cases[] = {
        {"A\n# comment\n\nJUMP\n", "run.txt:4: unknown button 'JUMP'"},
        {"start\n", "run.txt:1: unknown button 'start'"},
        {"UP\n5\n", "run.txt:2: count without a button"},
        {"5 # only a count\n", "run.txt:1: count without a button"},
        {"0 A\n", "run.txt:1: count out of range '0'"},
        {"100000001 A\n", "run.txt:1: count out of range '100000001'"},
        {"99999999999999999999999 A\n", "run.txt:1: count out of range '99999999999999999999999'"},
        {"3x A\n", "run.txt:1: bad count '3x'"},
        {"A 5\n", "run.txt:1: count not at the start of the line '5'"},
        {"-5 A\n", "run.txt:1: unknown button '-5'"},
        {"A\nB\nRIGHT,\n", "run.txt:3: unknown button 'RIGHT,'"},
        {"A\x1b[2J\n", "run.txt:1: unknown button 'A\\x1b[2J'"},
        {"BUTTON_WITH_A_VERY_LONG_NAME_THAT_GOES_ON\n",
         "run.txt:1: unknown button 'BUTTON_WITH_A_VERY_LONG_NAME_THA...'"},
        {"A\nUP\n7 JUMP", "run.txt:3: unknown button 'JUMP'"},
    };
    for (const BadScript& c : cases) {
        // Both start empty in each round, so no message can be left over from the case before.
        std::vector<ScriptStretch> stretches;
        std::string error;
        EXPECT_FALSE(parse_script(c.text, "run.txt", stretches, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ReplayScript, a_script_that_cannot_be_read_names_the_file)
{
    std::string text, error;
    EXPECT_FALSE(read_script_text("/nonexistent/run.txt", text, error));
    EXPECT_EQ(error, "/nonexistent/run.txt: cannot open: No such file or directory");
    // A directory can be opened but not read, which reaches the second of the two messages.
    EXPECT_FALSE(read_script_text("/", text, error));
    EXPECT_EQ(error, "/: cannot read: Is a directory");
}

TEST(ReplayCommandLine, options_and_shots_are_taken_in_order)
{
    // The shots must keep the order they were given in, not the order of their frames: 12, end, 3.
    // The last one shows that the first colon ends the frame, so "3:c:d.bmp" is frame 3 and the
    // file "c:d.bmp".
    const char* argv[] = {"velo-replay", "--data", "d", "--shot", "12:a.bmp", "--trace", "t.jsonl",
                          "--shot", "end:b.bmp", "--shot", "3:c:d.bmp", "run.txt"};
    ReplayOptions options;
    std::string error;
    ASSERT_TRUE(parse_command_line(int(std::size(argv)), argv, options, error)) << error;
    EXPECT_EQ(options.script, "run.txt");
    EXPECT_EQ(options.data_dir, "d");
    EXPECT_EQ(options.trace_file, "t.jsonl");
    EXPECT_FALSE(options.no_trace);
    ASSERT_EQ(options.shots.size(), 3u);
    EXPECT_FALSE(options.shots[0].at_end);
    EXPECT_EQ(options.shots[0].frame, 12u);
    EXPECT_EQ(options.shots[0].file, "a.bmp");
    EXPECT_TRUE(options.shots[1].at_end);
    EXPECT_EQ(options.shots[1].file, "b.bmp");
    EXPECT_EQ(options.shots[2].frame, 3u);
    EXPECT_EQ(options.shots[2].file, "c:d.bmp");

    // A lone "-" is a script name although it starts with a dash.
    const char* from_stdin[] = {"velo-replay", "--no-trace", "-"};
    ASSERT_TRUE(parse_command_line(3, from_stdin, options, error)) << error;
    EXPECT_EQ(options.script, "-");
    EXPECT_TRUE(options.no_trace);
}

TEST(ReplayCommandLine, faults_are_refused_with_a_message)
{
    // The faults are, in order: no script, an option without its value, two scripts, an unknown
    // option, --trace beside --no-trace, and an option given twice. The shots that follow have
    // frame 0, a frame that is no number, no colon, no file, no frame, and a frame too large for
    // the integer. Frames count from 1, which is why 0 is refused.
    const std::vector<std::vector<const char*>> cases = {
        {},
        {"--trace"},
        {"a.txt", "b.txt"},
        {"--jump", "a.txt"},
        {"--trace", "t", "--no-trace", "a.txt"},
        {"--trace", "t", "--trace", "u", "a.txt"},
        {"--data", "d", "--data", "e", "a.txt"},
        {"--shot", "0:a.bmp", "a.txt"},
        {"--shot", "x:a.bmp", "a.txt"},
        {"--shot", "12", "a.txt"},
        {"--shot", "12:", "a.txt"},
        {"--shot", ":a.bmp", "a.txt"},
        {"--shot", "99999999999999999999999:a.bmp", "a.txt"},
    };
    for (const std::vector<const char*>& args : cases) {
        // The program name comes first, as in a real argv, so the empty case is a command line
        // with no arguments.
        std::vector<const char*> argv = {"velo-replay"};
        argv.insert(argv.end(), args.begin(), args.end());
        ReplayOptions options;
        std::string error;
        std::string shown;
        for (const char* a : args)
            shown += std::string(a) + " ";
        EXPECT_FALSE(parse_command_line(int(argv.size()), argv.data(), options, error)) << shown;
        EXPECT_FALSE(error.empty()) << shown;
        // The tool reports a fault as a single line, so the message itself may hold no newline.
        EXPECT_EQ(error.find('\n'), std::string::npos) << shown;
    }
}

TEST(ReplayTrace, frame_record_keys_stand_in_order_with_holes_by_index)
{
    GameState s;
    s.frame_count = 42;
    s.guard_tick = 255;
    s.move_count = 3;
    s.score = 120;
    s.lives = -1;
    s.level_index = 5;
    s.setup_mode = SETUP_RETRY;
    s.attempt_over = 1;
    s.back_to_title = 0;
    s.music_volume = 25;
    s.player_col = 4;
    s.player_row = 29;
    s.player_sprite = SPR_PLAYER_LEFT;
    s.player_falling = 1;
    s.player_dead = 0;
    // Nine members are set but seven keys are expected; the two zeros after the row are not
    // written.
    s.guards[0] = Guard{22, 9, 0, 0, -1, 1, SPR_GUARD_RIGHT, 1, 0};
    s.guards[2].climbing = 1;
    s.tile_map[0] = TILE_BRICK;
    // The first and the last of the 900 cells are set, so a map that is shifted or cut short
    // cannot match.
    s.tile_map[899] = TILE_GUARD_START;
    s.tile_map[31] = TILE_HOLE;
    // The timers are set out of order to show that holes are written by index. Cell 2 has a timer
    // but no hole tile, and is still listed.
    s.dig_timer[31] = 7;
    s.dig_timer[2] = 98;

    std::string map(900, '0');
    map[0] = '1';
    map[31] = '2';
    map[899] = '8';
    const std::string expected =
        "{\"ev\":\"frame\",\"n\":4294967296,\"frame_count\":42,\"guard_tick\":255,\"move_count\":3,"
        "\"score\":120,\"lives\":-1,\"level_index\":5,\"setup_mode\":2,\"attempt_over\":1,"
        "\"back_to_title\":0,\"music_volume\":25,"
        "\"player\":{\"col\":4,\"row\":29,\"sprite\":9,\"falling\":1,\"dead\":0},"
        "\"guards\":[{\"col\":22,\"row\":9,\"dir_x\":-1,\"dir_y\":1,\"sprite\":12,\"falling\":1,\"climbing\":0},"
        "{\"col\":0,\"row\":0,\"dir_x\":0,\"dir_y\":0,\"sprite\":8,\"falling\":0,\"climbing\":0},"
        "{\"col\":0,\"row\":0,\"dir_x\":0,\"dir_y\":0,\"sprite\":8,\"falling\":0,\"climbing\":1}],"
        "\"map\":\"" + map + "\",\"holes\":[[2,98],[31,7]]}\n";
    std::string out;
    append_frame_record(out, 4294967296ull, s);
    EXPECT_EQ(out, expected);

    // With no timer running the key must still be there, holding an empty list.
    GameState empty;
    out.clear();
    append_frame_record(out, 1, empty);
    EXPECT_NE(out.find(",\"holes\":[]}\n"), std::string::npos);
}

TEST(ReplayTrace, event_records_write_their_fields_in_order)
{
    // All five records go into one string, which also shows that each call appends its own newline
    // and leaves the earlier text alone.
    std::string out;
    append_event_record(out, {"title", {}});
    append_event_record(out, {"music", {trace_text("file", "velodat/op.ogg"), trace_number("loops", -1)}});
    append_event_record(out, {"setup",
                              {trace_number("setup_mode", SETUP_LOAD), trace_number("level_index", 2),
                               trace_number("backdrop_pick", 15), trace_number("panel_pick", 1)}});
    append_event_record(out, {"sfx", {trace_text("name", "a\"b\\c\n")}});
    append_end_record(out, 31, 32);
    EXPECT_EQ(out,
              "{\"ev\":\"title\"}\n"
              "{\"ev\":\"music\",\"file\":\"velodat/op.ogg\",\"loops\":-1}\n"
              "{\"ev\":\"setup\",\"setup_mode\":1,\"level_index\":2,\"backdrop_pick\":15,\"panel_pick\":1}\n"
              "{\"ev\":\"sfx\",\"name\":\"a\\\"b\\\\c\\u000a\"}\n"
              "{\"ev\":\"end\",\"frames\":31,\"polls\":32}\n");
}

using Files = std::vector<std::pair<std::string, std::string>>;

// The tool itself, run as a separate process from the scratch folder `dir`,
// with `files` written there first.
ChildRun run_tool(const ScratchDir& dir, const std::vector<std::string>& args, const Files& files = {},
                  const std::string& stdin_text = "", const char* video_driver = "dummy")
{
    // The files are written before the child starts there, so a relative name such as run.txt
    // finds them. The dummy video driver lets SDL run without a display.
    for (const auto& f : files)
        write_file(dir / f.first, f.second);
    ChildSetup setup;
    setup.dir = dir.path;
    setup.stdin_text = stdin_text;
    setup.env = {{"SDL_VIDEODRIVER", video_driver}};
    return run_child(VELO_REPLAY_PATH, args, setup);
}

TEST(ReplayTool, faults_stop_it_with_status_2_and_one_line_before_the_game_runs)
{
    struct Case {
        std::vector<std::string> args;
        std::string script;
        std::string stdin_text;
        std::string message; // the whole line, or empty to check only its start
        std::string starts_with;
    };
    // A case fills either message, which must equal the whole line, or starts_with, where the rest
    // of the line is left open. A script on standard input is named <stdin> in its message.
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
    for (const Case& c : cases) {
        // A new folder for each case keeps the files of one from reaching the next.
        const ScratchDir dir("velo-replay-tool");
        const ChildRun r = run_tool(dir, c.args, {{"run.txt", c.script}}, c.stdin_text);
        EXPECT_EQ(r.status, 2) << c.message << c.starts_with;
        // The trace goes to standard output by default, so an empty output shows that no record
        // was written before the fault.
        EXPECT_EQ(r.out, "") << "the game must not run: " << c.message << c.starts_with;
        const std::vector<std::string> err_lines = lines_of(r.err);
        ASSERT_EQ(err_lines.size(), 1u) << c.message << c.starts_with;
        // rfind with position 0 looks at the start of the line alone, so a result of 0 means that
        // the line begins with the text.
        if (!c.message.empty())
            EXPECT_EQ(err_lines[0], c.message);
        else
            EXPECT_EQ(err_lines[0].rfind(c.starts_with, 0), 0u) << err_lines[0];
    }
}

// Reads the event name without a JSON parser. The opening {"ev":" is 7 characters long, so the
// name starts at index 7: in {"ev":"title"} the closing quote is at 12 and 5 characters are taken.
// A line that does not begin this way gives "?", which matches no expected event.
std::string ev_of(const std::string& line)
{
    size_t start = line.find("{\"ev\":\"");
    if (start != 0)
        return "?";
    size_t end = line.find('"', 7);
    return line.substr(7, end - 7);
}

TEST(ReplayTool, a_used_up_script_ends_the_run_with_an_end_record)
{
    // START ends the title wait at its first poll, then 30 frame polls; the
    // poll of frame 31 finds the script used up.
    const ScratchDir dir("velo-replay-tool");
    const ChildRun r = run_tool(dir, {"--data", VELO_SOURCE_DIR, "-"}, {}, "START # go\n30 -\n");
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "{\"ev\":\"title\"}");
    // START and the 30 idle polls make 31. The poll that finds nothing left is not counted, so
    // both numbers are 31.
    EXPECT_EQ(lines.back(), "{\"ev\":\"end\",\"frames\":31,\"polls\":31}");

    std::vector<std::string> events;
    // Frame records must be numbered 1, 2, 3 without a gap; the other events are collected apart
    // and compared as one list. Where the events fall between the frames is therefore not checked.
    uint64_t next_n = 1;
    for (const std::string& line : lines) {
        std::string ev = ev_of(line);
        if (ev != "frame") {
            events.push_back(ev);
            continue;
        }
        EXPECT_EQ(line.rfind("{\"ev\":\"frame\",\"n\":" + std::to_string(next_n) + ",", 0), 0u) << line;
        ++next_n;
    }
    // next_n is one past the last frame seen, so 32 means 31 frame records, in agreement with the
    // end record.
    EXPECT_EQ(next_n, 32u);
    const std::vector<std::string> expected = {"title", "halt", "volume", "music", "delay", "delay",
                                               "music", "halt", "volume", "setup", "delay", "music",
                                               "end"};
    EXPECT_EQ(events, expected);
}

TEST(ReplayTool, an_empty_script_ends_at_the_first_poll)
{
    const ScratchDir dir("velo-replay-tool");
    const ChildRun r = run_tool(dir, {"--data", VELO_SOURCE_DIR, "run.txt"}, {{"run.txt", "# nothing\n"}});
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_FALSE(lines.empty());
    // The script holds no input, so the run ends in the title wait, before a frame has begun or a
    // poll has been answered.
    EXPECT_EQ(lines.back(), "{\"ev\":\"end\",\"frames\":0,\"polls\":0}");
}

TEST(ReplayTool, shots_are_saved_at_their_frame_and_at_the_end_beside_the_trace_file)
{
    const ScratchDir dir("velo-replay-tool");
    // --data sends the tool to another folder for the game's files, yet the script, the trace and
    // the shots named here must still be found in the scratch folder.
    const ChildRun r = run_tool(dir, {"--data", VELO_SOURCE_DIR, "--trace", "t.jsonl", "--shot", "2:two.bmp",
                                      "--shot", "end:end.bmp", "run.txt"},
                                {{"run.txt", "START\n4 -\n"}});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> lines = lines_of(read_file(dir / "t.jsonl"));
    ASSERT_FALSE(lines.empty());
    // START and four idle polls give 5 polls; the frames count 5 because the fifth has begun when
    // its poll finds the script used up.
    EXPECT_EQ(lines.back(), "{\"ev\":\"end\",\"frames\":5,\"polls\":5}");
    // A BMP file starts with the bytes "BM"; the picture itself is not compared.
    EXPECT_EQ(read_file(dir / "two.bmp").substr(0, 2), "BM");
    EXPECT_EQ(read_file(dir / "end.bmp").substr(0, 2), "BM");
}

TEST(ReplayTool, a_shot_that_is_never_taken_is_reported_as_a_failure)
{
    const ScratchDir dir("velo-replay-tool");
    // This run ends at frame 5, so the shot for frame 50 is not reached, and the end shot goes to
    // a folder that does not exist. Both must be reported, and the status is 1, not the 2 of a
    // fault found before the game runs.
    const ChildRun r = run_tool(dir, {"--data", VELO_SOURCE_DIR, "--no-trace", "--shot", "50:late.bmp",
                                      "--shot", "end:no/such/dir/end.bmp", "run.txt"},
                                {{"run.txt", "START\n4 -\n"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    bool told_late = false, told_end = false;
    for (const std::string& line : lines_of(r.err)) {
        // The flags gather over all lines, so the order of the two reports and other lines between
        // them do not matter.
        told_late |= line.rfind("velo-replay: shot 50:", 0) == 0;
        told_end |= line.rfind("velo-replay: cannot save shot ", 0) == 0;
    }
    EXPECT_TRUE(told_late);
    EXPECT_TRUE(told_end);
}

TEST(ReplayTool, a_failed_start_up_is_traced_and_exits_1)
{
    if (access(LAUNCHER_PATH, X_OK) == 0)
        GTEST_SKIP() << "a launcher is installed here; the hand-over would start it";
    const ScratchDir dir("velo-replay-tool");
    // The script is valid, so the run gets as far as opening the video; SDL knows no driver of
    // this name and start-up fails. The trace must then hold that one record and no end record.
    const ChildRun r = run_tool(dir, {"run.txt"}, {{"run.txt", "START\n"}}, "", "no-such-video-driver");
    EXPECT_EQ(r.status, 1) << "as the game's own exit";
    EXPECT_EQ(r.out, "{\"ev\":\"startup_failed\"}\n");
}

} // namespace
