// velo-packs' command line: a bad pack given is one line and status 2, and
// nothing of it runs: not even SDL starts.
#include "child_process.h"
#include "files/progress_file.h"
#include "scratch_files.h"
#include "state/levels.h"
#include "state/sha256.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs the real program with chosen arguments and compares its exit status and output. run_packs()
// names a video driver that does not exist, so a run that gets as far as SDL fails there; that
// tells a refused pack, status 2, from an accepted one, status 1. The caller's variables are added
// after that one, and the tests of --list use them to send the XDG data and state folders into a
// scratch directory, away from the user's own packs and progress.
ChildRun run_packs(const std::vector<std::string>& args, const std::string& dir = VELO_SOURCE_DIR,
                   const EnvList& env = {})
{
    ChildSetup setup;
    setup.dir = dir;
    // Would fail SDL's start at once, so a run that got that far shows.
    setup.env = {{"SDL_VIDEODRIVER", "no-such-driver"}};
    setup.env.insert(setup.env.end(), env.begin(), env.end());
    setup.give_up_seconds = 60;
    return run_child(VELO_PACKS_PATH, args, setup);
}

} // namespace

TEST(programs_packs_command_line, a_bad_pack_or_command_line_is_one_line_and_status_2)
{
    ScratchDir dir("packs_cli");
    ASSERT_TRUE(write_file(dir / "bad.pack", "velo-pack 1\ntitle: x\n"));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The cases cover a pack cut short, paths that cannot be read and wrong usage. /dev/zero has
    // no end, so it has to be refused by its kind and not read through.
    const std::vector<Case> CASES = {
        {{dir / "bad.pack"},
         "velo-packs: " + dir / "bad.pack" + ":3:1: the file ends where 'author: ' (author) is due\n"},
        {{"--", dir / "none.pack"},
         "velo-packs: " + dir / "none.pack" + ": cannot read the pack: No such file or directory\n"},
        {{dir.path}, "velo-packs: " + dir.path + ": cannot read the pack: not a plain file\n"},
        {{"/dev/zero"}, "velo-packs: /dev/zero: cannot read the pack: not a plain file\n"},
        {{""}, "velo-packs: : cannot read the pack: No such file or directory\n"},
        {{"--level", "3"}, "velo-packs: usage: velo-packs [--list | PACK]\n"},
        {{"-x"}, "velo-packs: usage: velo-packs [--list | PACK]\n"},
        {{"a.pack", "b.pack"}, "velo-packs: usage: velo-packs [--list | PACK]\n"},
    };
    for (const Case& c : CASES) {
        const ChildRun run = run_packs(c.args);
        EXPECT_TRUE(run.exited) << c.args[0];
        EXPECT_EQ(run.status, 2) << c.args[0];
        // The whole of stderr must match, so an SDL message after the fault would fail the test.
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST(programs_packs_command_line, help_names_the_manual_page)
{
    const ChildRun run = run_packs({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("usage: velo-packs [--list | PACK]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("velo-packs(6)"), std::string::npos) << run.out;
}

TEST(programs_packs_command_line, a_good_pack_is_played_and_a_failed_start_says_why)
{
    // The pack read, the game goes on to SDL, which cannot start here.
    const ChildRun run = run_packs({"packs/velo.pack"});
    EXPECT_TRUE(run.exited);
    // 1, not 2: the pack was accepted, and the start of SDL is what failed.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("velo: start-up failed"), std::string::npos) << run.err;
}

TEST(programs_packs_command_line, list_names_every_pack_found_and_each_bad_ones_fault)
{
    ScratchDir data("packs_list");
    const std::string mine = data / "mine/velo/packs";
    ASSERT_EQ(std::system(("mkdir -p " + mine + " " + data / "packs").c_str()), 0);
    ASSERT_TRUE(write_file(mine + "/bad.pack", "velo-pack 1\ntitle: x\n"));
    ASSERT_TRUE(write_file(data / "packs/velo.pack", read_file(VELO_SOURCE_DIR "/packs/velo.pack")));
    const ChildRun run = run_packs(
        {"--list"}, data.path, {{"XDG_DATA_HOME", data / "mine"}, {"XDG_STATE_HOME", data / "state"}});
    EXPECT_EQ(run.status, 0) << run.err;
    // The user's folder is listed first. A bad pack's fault takes its place in the list on stdout,
    // so stderr stays empty and the status 0.
    EXPECT_EQ(run.out,
              mine + "/bad.pack:3:1: the file ends where 'author: ' (author) is due\n" +
                  data / "packs/velo.pack: velo, by The velo developers, 6 levels; Not played yet\n");
    EXPECT_EQ(run.err, "");
}

TEST(programs_packs_command_line, list_says_each_packs_progress_and_which_changed_since_last_played)
{
    ScratchDir data("packs_list_progress");
    const std::string mine = data / "mine/velo/packs", state = data / "state/velo";
    ASSERT_EQ(std::system(("mkdir -p " + mine + " " + state).c_str()), 0);
    Pack pack = built_in_pack();
    // The same text goes into the pack file and the digest; a byte of difference would make the
    // pack count as changed.
    const std::string played = write_pack(pack);
    ASSERT_TRUE(write_file(mine + "/played.pack", played));
    PackProgress p = fresh_progress(sha256_hex(played), mine + "/played.pack", 6);
    // Clearing levels 0, 1 and 2 reaches the next one as well, hence 3 cleared but 4 of 6 reached
    // below.
    for (int level : {0, 1, 2})
        note_level_cleared(p, level);
    note_score(p, 23400);
    ASSERT_TRUE(write_file(progress_file_path(state, p.digest), write_progress(p)));
    // Edited since its record was written: a new digest at the old path.
    pack.title = "edited";
    ASSERT_TRUE(write_file(mine + "/edited.pack", write_pack(pack)));
    // Sixty-four c's are not the digest of the edited file, so the path alone ties this record to
    // the pack.
    PackProgress old = fresh_progress(std::string(64, 'c'), mine + "/edited.pack", 6);
    note_level_reached(old, 4);
    ASSERT_TRUE(write_file(progress_file_path(state, old.digest), write_progress(old)));
    // A record no reader takes is named and moved aside, never lost.
    const std::string bad = progress_file_path(state, std::string(64, 'd'));
    ASSERT_TRUE(write_file(bad, "velo progress 1\n"));

    const ChildRun run = run_packs(
        {"--list"}, data.path, {{"XDG_DATA_HOME", data / "mine"}, {"XDG_STATE_HOME", data / "state"}});
    EXPECT_EQ(run.status, 0) << run.err;
    // edited.pack comes before played.pack although it was written later, so the list does not
    // follow the order of writing.
    EXPECT_EQ(run.out, mine +
                           "/edited.pack: edited, by The velo developers, 6 levels; "
                           "Changed since last played\n" +
                           mine +
                           "/played.pack: velo, by The velo developers, 6 levels; "
                           "4 of 6 reached, 3 cleared, best 23,400\n");
    // Trouble with a record goes to stderr and leaves the status 0, unlike a bad pack, which is
    // listed on stdout.
    EXPECT_EQ(run.err, "velo-packs: " + bad +
                           ":2: the record ends before its \"pack\" line; moved aside to " + bad +
                           ".bad, progress starts afresh\n");
    EXPECT_EQ(read_file(bad + ".bad"), "velo progress 1\n");
    EXPECT_EQ(read_file(progress_file_path(state, old.digest)), write_progress(old))
        << "the old record stays";
}
