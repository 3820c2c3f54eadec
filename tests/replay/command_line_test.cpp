// velo-replay's command line: options taken in order, --record's and
// --watch's own, and faults refused.
#include "options.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Each command line is refused with a one-line message.
void expect_refused(const std::vector<std::vector<const char*>>& command_lines)
{
    // EXPECT does not stop the loop, so one command line wrongly accepted does not hide the cases
    // after it.
    for (const std::vector<const char*>& args : command_lines) {
        // The parser gets a whole argv with the program's name at index 0, so the empty case is
        // the bare name with a count of 1.
        std::vector<const char*> argv = {"velo-replay"};
        argv.insert(argv.end(), args.begin(), args.end());
        // Fresh for each case: a message left over from the case before would let a refusal
        // without one pass.
        ReplayOptions options;
        std::string error;
        std::string shown;
        for (const char* a : args)
            shown += std::string(a) + " ";
        EXPECT_FALSE(parse_command_line(int(argv.size()), argv.data(), options, error)) << shown;
        EXPECT_FALSE(error.empty()) << shown;
        // No newline anywhere in the message, a closing one included.
        EXPECT_EQ(error.find('\n'), std::string::npos) << shown;
    }
}

} // namespace

TEST(replay_command_line, options_and_shots_are_taken_in_order)
{
    // The number ends at the first colon after it: 12:a.bmp is frame 12 and a.bmp, and 3:c:d.bmp
    // is frame 3 and c:d.bmp, so a file name may itself hold colons. The words end and poll in
    // front choose the other kinds of shot.
    const char* argv[] = {"velo-replay",  "--data", "d",         "--shot", "12:a.bmp",  "--trace",
                          "t.jsonl",      "--shot", "end:b.bmp", "--shot", "3:c:d.bmp", "--shot",
                          "poll:7:p.bmp", "run.txt"};
    ReplayOptions options;
    std::string error;
    ASSERT_TRUE(parse_command_line(int(std::size(argv)), argv, options, error)) << error;
    EXPECT_EQ(options.script, "run.txt");
    EXPECT_EQ(options.data_dir, "d");
    EXPECT_EQ(options.trace_file, "t.jsonl");
    EXPECT_FALSE(options.no_trace);
    // ASSERT, since the lines below index shots 0 to 3, and with fewer they would read past the
    // end.
    ASSERT_EQ(options.shots.size(), 4u);
    EXPECT_FALSE(options.shots[0].at_end);
    EXPECT_EQ(options.shots[0].frame, 12u);
    EXPECT_EQ(options.shots[0].file, "a.bmp");
    // A shot at the end has no number of its own, so its frame is not looked at.
    EXPECT_TRUE(options.shots[1].at_end);
    EXPECT_EQ(options.shots[1].file, "b.bmp");
    EXPECT_EQ(options.shots[2].frame, 3u);
    EXPECT_EQ(options.shots[2].file, "c:d.bmp");
    EXPECT_FALSE(options.shots[2].at_poll);
    EXPECT_TRUE(options.shots[3].at_poll);
    EXPECT_FALSE(options.shots[3].at_end);
    // For a poll shot, frame holds the number of the poll; at_poll tells which of the two is
    // counted.
    EXPECT_EQ(options.shots[3].frame, 7u);
    EXPECT_EQ(options.shots[3].file, "p.bmp");

    const char* from_stdin[] = {"velo-replay", "--no-trace", "-"};
    // The same options are filled again. --trace together with --no-trace is a fault, so the
    // t.jsonl taken from the first line must not count against this one.
    ASSERT_TRUE(parse_command_line(3, from_stdin, options, error)) << error;
    EXPECT_EQ(options.script, "-");
    EXPECT_TRUE(options.no_trace);
    EXPECT_TRUE(options.pack_file.empty());

    const char* on_a_pack[] = {"velo-replay", "--pack", "my.pack", "run.txt"};
    // Likewise the script "-" from the line before must not make run.txt a second script, which is
    // refused.
    ASSERT_TRUE(parse_command_line(4, on_a_pack, options, error)) << error;
    EXPECT_EQ(options.pack_file, "my.pack");
    EXPECT_EQ(options.script, "run.txt");
}

TEST(replay_command_line, faults_are_refused_with_a_message)
{
    // Four kinds of fault: no script or two, an option without its value, an option unknown,
    // repeated or at odds with another, and a malformed shot. Frames and polls count from 1, so 0
    // is refused, and the long row of nines does not fit in 64 bits: it must be refused, not
    // wrapped round to some frame.
    const std::vector<std::vector<const char*>> cases = {
        {},
        {"--trace"},
        {"a.txt", "b.txt"},
        {"--jump", "a.txt"},
        {"--trace", "t", "--no-trace", "a.txt"},
        {"--trace", "t", "--trace", "u", "a.txt"},
        {"--data", "d", "--data", "e", "a.txt"},
        {"--pack", "p", "--pack", "q", "a.txt"},
        {"a.txt", "--pack"},
        {"--shot", "0:a.bmp", "a.txt"},
        {"--shot", "x:a.bmp", "a.txt"},
        {"--shot", "12", "a.txt"},
        {"--shot", "12:", "a.txt"},
        {"--shot", ":a.bmp", "a.txt"},
        {"--shot", "99999999999999999999999:a.bmp", "a.txt"},
        {"--shot", "poll:0:a.bmp", "a.txt"},
        {"--shot", "poll:x:a.bmp", "a.txt"},
        {"--shot", "poll:end:a.bmp", "a.txt"},
        {"--shot", "poll::a.bmp", "a.txt"},
        {"--shot", "poll:3:", "a.txt"},
        {"--shot", "poll:3", "a.txt"},
    };
    expect_refused(cases);
}

TEST(replay_command_line, record_and_watch_take_their_own_options)
{
    ReplayOptions options;
    std::string error;
    const char* record[] = {"velo-replay", "--record", "run.txt", "--data", "d", "--trace", "t"};
    ASSERT_TRUE(parse_command_line(int(std::size(record)), record, options, error)) << error;
    EXPECT_EQ(options.record_file, "run.txt");
    EXPECT_EQ(options.data_dir, "d");
    EXPECT_EQ(options.trace_file, "t");
    // The name after --record is the file to write, so no script is left to play.
    EXPECT_TRUE(options.script.empty());

    const char* watch[] = {"velo-replay", "--watch", "--data", "d", "run.txt"};
    // --watch beside --record is a fault, yet this parse follows a --record line into the same
    // options: it must start afresh.
    ASSERT_TRUE(parse_command_line(int(std::size(watch)), watch, options, error)) << error;
    EXPECT_TRUE(options.watch);
    EXPECT_EQ(options.script, "run.txt");

    // --record goes with --trace, as above, but not when both name the same file, here "a". A
    // script, --paced, --shot and --no-trace are refused beside it, and --watch takes no trace
    // option at all.
    const std::vector<std::vector<const char*>> faults = {
        {"--record"},
        {"--record", "a", "--record", "b"},
        {"--record", "a", "--watch", "b"},
        {"--record", "a", "b"},
        {"--record", "a", "--no-trace"},
        {"--record", "a", "--paced"},
        {"--record", "a", "--shot", "5:x.bmp"},
        {"--record", "a", "--trace", "a"},
        {"--watch"},
        {"--watch", "--trace", "t", "a"},
        {"--watch", "--no-trace", "a"},
        {"--watch", "--paced", "a"},
        {"--watch", "--shot", "end:x.bmp", "a"},
    };
    expect_refused(faults);
}

// The test helpers print what they are asked for and play nothing.
TEST(replay_command_line, random_script_and_digests_take_only_their_own)
{
    const char* random[] = {"velo-replay", "--data", "d", "--random-script", "4294967295", "6000"};
    ReplayOptions options;
    std::string error;
    ASSERT_TRUE(parse_command_line(int(std::size(random)), random, options, error)) << error;
    EXPECT_TRUE(options.random_script);
    // The largest seed that fits in 32 bits; one more, 4294967296, is among the refusals below.
    EXPECT_EQ(options.random_seed, 4294967295u);
    EXPECT_EQ(options.random_polls, 6000u);
    EXPECT_EQ(options.data_dir, "d");

    const char* digests[] = {"velo-replay", "--digests", "-"};
    ASSERT_TRUE(parse_command_line(int(std::size(digests)), digests, options, error)) << error;
    EXPECT_EQ(options.digests_trace, "-");
    // Set by the parse before and not by this one, so it shows that old values are cleared.
    EXPECT_FALSE(options.random_script);

    expect_refused({
        {"--random-script"},
        {"--random-script", "1"},
        {"--random-script", "-1", "10"},
        {"--random-script", "4294967296", "10"},
        {"--random-script", "1", "0"},
        {"--random-script", "1", "1000000001"},
        {"--random-script", "1", "10", "--random-script", "2", "10"},
        {"--random-script", "1", "10", "a.txt"},
        {"--random-script", "1", "10", "--trace", "t"},
        {"--random-script", "1", "10", "--digests", "t"},
        {"--random-script", "1", "10", "--verify", "p.pack"},
        {"--digests"},
        {"--digests", "t", "--digests", "u"},
        {"--digests", "t", "a.txt"},
        {"--digests", "t", "--data", "d"},
        {"--digests", "t", "--shot", "1:a.bmp"},
        {"--digests", "t", "--record", "r.txt"},
    });
}
