// Progress records as files: where they live, kept whole through a kill at
// any moment and a full disk, merged between two programs, and a bad one
// moved aside, never lost.
#include "files/progress_file.h"

#include "scratch_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <random>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Tries the saving and loading of progress records on real files, with real processes and real
// failures. Most tests build a small record, write it with save_progress, and then look at both
// what loads back and which files are left in the folder. The hard cases use forked children that
// write at the same time or are killed while writing, a small disk filled to the end, and a folder
// without write permission. Nearly all of them share one made-up digest of 64 characters, which
// names the record and its lock file.
const std::string DIGEST = std::string(63, '0') + "1";

// Sorted, because readdir promises no order. Names with a leading dot are left out, and a folder
// that cannot be opened gives an empty list.
std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

PackProgress record_with_best(int best)
{
    PackProgress p = fresh_progress(DIGEST, "/packs/p.pack", 10);
    note_level_reached(p, 0);
    note_score(p, best);
    return p;
}

// Takes the record by value, so the caller's own stays as it was. A save that works but leaves an
// error or a note also fails the test.
bool saved(const std::string& folder, PackProgress p)
{
    std::string error, note;
    const bool ok = save_progress(folder, p, error, note);
    EXPECT_EQ(error, "");
    EXPECT_EQ(note, "");
    return ok;
}

} // namespace

TEST(files_progress_file, records_live_in_the_players_state_folder_or_the_ports_own)
{
    // With port set, the port's own folder wins over both variables. Without it and without a
    // usable path, the result is an empty string, meaning there is no folder.
    struct Case {
        const char* xdg;
        const char* home;
        bool port;
        std::string folder;
    };
    // clang-format off
    const Case CASES[] = {
        {"/x/state", "/home/p", false, "/x/state/velo"},
        {nullptr, "/home/p", false, "/home/p/.local/state/velo"},
        {"", "/home/p", false, "/home/p/.local/state/velo"},
        {"rel/state", "/home/p", false, "/home/p/.local/state/velo"},
        {nullptr, nullptr, false, ""},
        {nullptr, "rel", false, ""},
        {"/x/state", "/home/p", true, "/roms/ports/velo/conf"},
    };
    // clang-format on
    for (const Case& c : CASES)
        EXPECT_EQ(progress_folder(c.xdg, c.home, "/roms/ports/velo", c.port), c.folder)
            << (c.xdg ? c.xdg : "(none)") << " " << (c.home ? c.home : "(none)");
}

TEST(files_progress_file, a_record_saved_is_loaded_again_in_a_folder_made_for_it)
{
    ScratchDir dir("progress_save");
    // Neither part of this path exists yet, so the save has to make both.
    const std::string folder = dir / "state/velo";
    PackProgress p = record_with_best(700);
    note_level_cleared(p, 0);
    ASSERT_TRUE(saved(folder, p));
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{DIGEST + ".lock", DIGEST + ".progress"}))
        << "no file of the write is left beside the record";
    PackProgress back;
    std::string note;
    load_progress(folder, DIGEST, "/moved/p.pack", 10, back, note);
    EXPECT_EQ(note, "");
    EXPECT_EQ(back.best_score, 700);
    // Levels are noted by index from 0 but reached counts from 1: clearing index 0 opens the
    // second level, so reached is 2.
    EXPECT_EQ(back.reached, 2);
    EXPECT_EQ(back.path, "/moved/p.pack") << "the path is the pack's as found now";
    // back still holds the record loaded above, so this also shows that a fresh start overwrites
    // what was there.
    load_progress(folder, std::string(64, 'f'), "/q.pack", 4, back, note);
    EXPECT_EQ(back.reached, 0) << "a pack never played starts fresh";
    EXPECT_EQ(note, "");
}

TEST(files_progress_file, a_record_that_cannot_be_read_is_moved_aside_never_over_another)
{
    ScratchDir dir("progress_bad");
    const std::string folder = dir.path, path = progress_file_path(folder, DIGEST);
    // The first name for a moved record is taken beforehand, so the move must go on to .bad-2 and
    // leave this one untouched.
    ASSERT_TRUE(write_file(path + ".bad", "kept from before\n"));
    ASSERT_TRUE(write_file(path, "velo progress 1\npack x\n"));
    PackProgress p;
    std::string note;
    load_progress(folder, DIGEST, "/p.pack", 10, p, note);
    EXPECT_EQ(note, path + ":3: the record ends before its \"path\" line; moved aside to " + path +
                        ".bad-2, progress starts afresh");
    EXPECT_EQ(p.reached, 0);
    EXPECT_EQ(read_file(path + ".bad"), "kept from before\n");
    EXPECT_EQ(read_file(path + ".bad-2"), "velo progress 1\npack x\n");

    // A record of another pack under this one's name, or of another size
    // of pack, is no record of this one.
    PackProgress other = record_with_best(5);
    // The file is named after DIGEST while the text inside names another digest, and the two must
    // agree.
    other.digest = std::string(64, 'e');
    ASSERT_TRUE(write_file(path, write_progress(other)));
    load_progress(folder, DIGEST, "/p.pack", 10, p, note);
    EXPECT_EQ(note, path + ": the record names another pack, eeeeeeeeeeee...; moved aside to " + path +
                        ".bad-3, progress starts afresh");
    ASSERT_TRUE(write_file(path, write_progress(record_with_best(5))));
    load_progress(folder, DIGEST, "/p.pack", 12, p, note);
    EXPECT_EQ(note, path + ": the record counts 10 levels, the pack has 12; moved aside to " + path +
                        ".bad-4, progress starts afresh");

    // The chooser's reading of the whole folder does the same.
    ASSERT_TRUE(write_file(path, std::string(PROGRESS_BYTES_MAX + 1, '\n')));
    std::vector<std::string> notes;
    EXPECT_TRUE(load_all_progress(folder, notes).empty());
    EXPECT_EQ(notes, std::vector<std::string>{
                         path + ": 8193 bytes, over the record limit of 8192; moved aside to " + path +
                         ".bad-5, progress starts afresh"});
    // Written again after it: the new record beside every one moved aside.
    ASSERT_TRUE(saved(folder, record_with_best(1)));
    // The record, its lock, .bad, and .bad-2 to .bad-5 make seven.
    EXPECT_EQ(names_in(folder).size(), 7u);
}

TEST(files_progress_file, two_programs_playing_at_once_lose_neither_ones_progress)
{
    ScratchDir dir("progress_two");
    const std::string folder = dir.path;
    // Each program clears a level of its own, many times over, each write
    // made from what it knew at its start.
    constexpr int PROGRAMS = 4, WRITES = 25;
    std::vector<pid_t> children;
    for (int program = 0; program < PROGRAMS; ++program) {
        // Separate processes rather than threads, since the lock has to hold between programs.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int write = 0; write < WRITES; ++write) {
                // Starts from a fresh record each time, so a child knows only its own level. The
                // other levels survive only if the save merges with what is in the file.
                PackProgress mine = fresh_progress(DIGEST, "/p.pack", 10);
                note_level_cleared(mine, program);
                note_score(mine, program * 100 + write);
                std::string error, note;
                if (!save_progress(folder, mine, error, note))
                    _exit(1);
            }
            // Leaves without running destructors or the rest of the tests, which belong to the
            // parent.
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    PackProgress all;
    std::string note;
    load_progress(folder, DIGEST, "/p.pack", 10, all, note);
    EXPECT_EQ(note, "");
    // Programs 0 to 3 clear levels 0 to 3, so 4 are cleared and the fifth is reached. The best
    // score comes from the last program's last write, 3 * 100 + 24 = 324.
    EXPECT_EQ(cleared_count(all), PROGRAMS);
    EXPECT_EQ(all.reached, PROGRAMS + 1);
    EXPECT_EQ(all.best_score, (PROGRAMS - 1) * 100 + WRITES - 1);
}

TEST(files_progress_file, a_kill_at_any_moment_of_a_write_leaves_the_old_record_or_the_new_whole)
{
    ScratchDir dir("progress_kill");
    const std::string folder = dir.path, path = progress_file_path(folder, DIGEST);
    // Gives the first round something to read, even if the child is killed before it has written
    // anything.
    ASSERT_TRUE(saved(folder, record_with_best(1)));
    // A child writes ever higher scores until killed; after each kill the
    // record must read whole, with a score it wrote or the one before.
    constexpr int KILLS = 300;
    // A fixed seed repeats the same delays in each run, though where a kill lands still depends on
    // the scheduler.
    std::mt19937 random(37);
    int best_seen = 1, same = 0, moved_on = 0, left_new = 0;
    for (int kill_number = 0; kill_number < KILLS; ++kill_number) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Has no end of its own; only the kill stops it. It starts one above the last score
            // seen, so any whole write shows up as a higher score.
            for (int best = best_seen + 1;; ++best) {
                PackProgress p = record_with_best(best);
                std::string error, note;
                save_progress(folder, p, error, note);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        // Once the child has been waited for, nothing else is writing, and the file can be read
        // without a lock.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        PackProgress p;
        std::string error;
        // Reads the file directly, as load_progress would move a broken record aside and start
        // afresh, hiding the very thing this looks for.
        ASSERT_TRUE(read_progress(read_file(path), path, p, error))
            << "after kill " << kill_number << ": " << error;
        // An older score than one already seen would mean that a finished write was lost.
        ASSERT_GE(p.best_score, best_seen);
        (p.best_score == best_seen ? same : moved_on) += 1;
        best_seen = p.best_score;
        // An unfinished new file is allowed here and only counted; it must not be taken for the
        // record.
        left_new += access((path + ".new").c_str(), F_OK) == 0;
    }
    std::printf("%d kills: %d left the record as it was, %d a newer one, all whole; "
                "%d left an unfinished new file beside it, never read; %d records written in all\n",
                KILLS, same, moved_on, left_new, best_seen - 1);
    EXPECT_GT(moved_on, 0) << "no kill came after a whole write";
    // A part-written new file is no record: the next write replaces it.
    ASSERT_TRUE(saved(folder, record_with_best(best_seen + 1)));
    EXPECT_EQ(access((path + ".new").c_str(), F_OK), -1);
}

TEST(files_progress_file, a_full_disk_is_one_line_and_keeps_the_old_record)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a full disk is a small tmpfs, and mounting one needs root";
    ScratchDir dir("progress_full");
    // The lambda tells its outcome in the text it returns, and the checks are made on that text
    // afterwards.
    const std::string said = on_small_disk(dir.path, "64k", [&]() -> std::string {
        const std::string folder = dir / "velo", path = progress_file_path(folder, DIGEST);
        PackProgress p = record_with_best(10);
        std::string error, note;
        if (!save_progress(folder, p, error, note))
            return "the first write failed: " + error;
        const std::string old_text = read_file(path);
        // The rest of the disk filled.
        if (FILE* fill = std::fopen((dir / "fill").c_str(), "wb")) {
            const std::string block(4096, 'x');
            // Flushing after each block brings the lack of space to light at once; otherwise the
            // data could sit in the stdio buffer and the loop would go on.
            while (std::fwrite(block.data(), 1, block.size(), fill) == block.size() &&
                   std::fflush(fill) == 0) {
            }
            std::fclose(fill);
        }
        p = record_with_best(20);
        const bool ok = save_progress(folder, p, error, note);
        // Four lines: the outcome, the error, whether the old text is unchanged, and whether a new
        // file was left behind.
        return std::string(ok ? "written" : "refused") + "\n" + error + "\n" +
               (read_file(path) == old_text ? "old kept" : "old lost") + "\n" +
               (access((path + ".new").c_str(), F_OK) == 0 ? "new left" : "no new left");
    });
    if (said.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << said.substr(6);
    const std::string path = progress_file_path(dir / "velo", DIGEST);
    EXPECT_EQ(said, "refused\n" + path +
                        ": cannot write the progress record: No space left on device; "
                        "the old record is kept\nold kept\nno new left");
    // "refused" and its line break take 8 characters, so the error runs from there to the next
    // line break.
    std::printf("full disk: %s\n", said.substr(8, said.find('\n', 8) - 8).c_str());
}

TEST(files_progress_file, a_folder_that_cannot_be_written_is_still_read_and_a_write_there_is_one_line)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes in any folder; run as another user to see a read-only one";
    ScratchDir dir("progress_read_only");
    const std::string folder = dir.path;
    ASSERT_TRUE(saved(folder, record_with_best(300)));
    // With the lock file gone, the save has to create one, which the folder's mode then forbids.
    ASSERT_EQ(unlink((folder + "/" + DIGEST + ".lock").c_str()), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    PackProgress p;
    std::string note, error;
    // Loading must work with no lock file present and no means of making one.
    load_progress(folder, DIGEST, "/packs/p.pack", 10, p, note);
    EXPECT_EQ(note, "");
    EXPECT_EQ(p.best_score, 300);
    EXPECT_FALSE(save_progress(folder, p, error, note));
    EXPECT_EQ(error,
              folder + "/" + DIGEST + ".lock: cannot lock the progress record: Permission denied");
    // Gives write permission back, without which the files in the folder could not be deleted.
    chmod(folder.c_str(), 0700);
}
