/*
 * Loads, lists and saves progress through one chain: take the pack's lock file, read the record
 * within a size limit, check it against the pack, and replace it by a new file and a rename.
 * Loading and listing share read_record, which treats a record that parses but names another pack
 * or level count as bad. Saving makes the same read, merges, and writes before it lets the lock
 * go, so nothing can slip in between. No state is held in memory between calls. The last functions
 * lend the helpers here to the records of play, which therefore share the pack's one lock.
 */
#include "files/progress_file.h"

#include "files/bounded_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace {

// Names tried for a bad file moved aside before giving up on keeping it.
constexpr int PROGRESS_ASIDE_NAMES_MAX = 100;

std::string error_text(int number)
{
    return std::strerror(number);
}

// True only for 64 lowercase hex digits followed by the suffix, 73 characters in all. The exact
// length also rules out what lies beside a record: its ".new" and ".bad" files are longer, and
// ".lock" files end otherwise.
bool is_digest_name(const std::string& name)
{
    const size_t suffix = std::strlen(PROGRESS_SUFFIX);
    if (name.size() != 64 + suffix || name.compare(64, suffix, PROGRESS_SUFFIX) != 0)
        return false;
    for (size_t i = 0; i < 64; ++i)
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f')))
            return false;
    return true;
}

// Each missing folder on the way, made for this user alone.
bool make_folders(const std::string& folder, std::string& error)
{
    // Starts at 1 so that a leading slash is not taken for an empty name, and runs to the full
    // size so that the last folder is made too: "/a/b" makes "/a" when at is 2 and "/a/b" when at
    // is 4.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        // EEXIST counts as success: most of the path is usually there, and another program may
        // make a folder first.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = part + ": cannot make the folder for progress: " + error_text(errno);
            return false;
        }
    }
    return true;
}

// Held while a pack's record is read, moved aside or replaced, so another
// program's write is never half seen nor lost.
int lock_record(const std::string& folder, const std::string& digest, std::string& error)
{
    // The lock is a file of its own because a save renames a new file over the record: a lock on
    // the record would stay with the old file and no longer shut out whoever opens the new one.
    const std::string path = folder + "/" + digest + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = path + ": cannot lock the progress record: " + error_text(errno);
        return -1;
    }
    while (flock(fd, LOCK_EX) != 0) {
        // Some file systems have no locks at all: the write is still whole.
        if (errno != EINTR)
            break;
    }
    return fd;
}

Found read_bounded(const std::string& path, std::string& text, std::string& why)
{
    return read_kept_file(path, PROGRESS_BYTES_MAX, "progress record", text, why);
}

// rename() that never replaces what is at `to`.
bool rename_keeping(const std::string& from, const std::string& to)
{
#if defined(__linux__) && defined(SYS_renameat2)
    // Given as a number so that the build does not depend on the headers defining the name.
    constexpr unsigned RENAME_KEEPING = 1; // RENAME_NOREPLACE
    if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_KEEPING) == 0)
        return true;
    // Only a kernel or file system without this call goes on to the link below. Other errors
    // return at once with errno intact, since move_aside reads it to tell a taken name from a real
    // failure.
    if (errno != ENOSYS && errno != EINVAL)
        return false;
#endif
    // link() fails with EEXIST when the name is taken, which gives the same promise as above. The
    // file has both names for a moment, so it is never without one.
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    unlink(from.c_str());
    return true;
}

// A bad record is kept under a name of its own for the player to look at.
std::string move_aside(const std::string& path)
{
    // Tries ".bad", then ".bad-2", ".bad-3" and so on up to ".bad-100". Only a taken name is worth
    // another try; any other error would meet the next name as well.
    for (int n = 1; n <= PROGRESS_ASIDE_NAMES_MAX; ++n) {
        const std::string aside = path + ".bad" + (n == 1 ? "" : "-" + std::to_string(n));
        if (rename_keeping(path, aside))
            return aside;
        if (errno != EEXIST)
            break;
    }
    return "";
}

// Reads the record at path. A bad one is named in note and, with the lock
// held, moved aside; without it, left where it is.
Found read_record(const std::string& path, const std::string& digest, int levels, PackProgress& p,
                  std::string& note, bool locked = true)
{
    std::string text, why;
    // The checks run in turn, and each only while the record still counts as read, so why keeps
    // the first fault found. After a bad result p may hold another pack's data and must not be
    // used.
    Found found = read_bounded(path, text, why);
    if (found == Found::READ && !read_progress(text, path, p, why))
        found = Found::BAD;
    if (found == Found::READ && p.digest != digest) {
        why = path + ": the record names another pack, " + p.digest.substr(0, 12) + "...";
        found = Found::BAD;
    }
    // A levels of 0 skips this check, for a caller such as load_all_progress that has only the
    // files and not the packs.
    if (found == Found::READ && levels > 0 && p.levels != levels) {
        why = path + ": the record counts " + std::to_string(p.levels) + " levels, the pack has " +
              std::to_string(levels);
        found = Found::BAD;
    }
    if (found != Found::BAD)
        return found;
    // Without the lock another program could be replacing this file right now, so moving it might
    // take away a good record.
    if (!locked) {
        note = why + "; progress starts afresh";
        return found;
    }
    const std::string aside = move_aside(path);
    note = why + (aside.empty() ? "; it could not be moved aside and is left as it is"
                                : "; moved aside to " + aside + ", progress starts afresh");
    return Found::BAD;
}

bool write_all(int fd, const std::string& text)
{
    // write() may take less than it was given: if 4 of 10 bytes go out, the next call starts at
    // byte 4 with 6 left. An interrupted call is tried again; on other errors errno is left for
    // the caller.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

std::string progress_folder(const char* xdg_state_home, const char* home, const std::string& data_dir,
                            bool port)
{
    if (port)
        return data_dir.empty() ? "" : data_dir + "/conf";
    // A variable that is null, empty or relative is passed over for the next choice, as a relative
    // path would depend on where the program was started.
    if (xdg_state_home && xdg_state_home[0] == '/')
        return std::string(xdg_state_home) + "/velo";
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/velo";
    return "";
}

std::string progress_file_path(const std::string& folder, const std::string& digest)
{
    return folder + "/" + digest + PROGRESS_SUFFIX;
}

void load_progress(const std::string& folder, const std::string& digest, const std::string& path,
                   int levels, PackProgress& p, std::string& note)
{
    note.clear();
    // Filled in first, so every early return and every bad record leaves p usable.
    p = fresh_progress(digest, path, levels);
    if (folder.empty())
        return;
    struct stat info;
    // Leaves before lock_record, which would create a lock file for a pack that has no record.
    // Other stat errors go on, so that the read can report them.
    if (stat(progress_file_path(folder, digest).c_str(), &info) != 0 && errno == ENOENT)
        return;
    // A folder that cannot be written (so not locked) is still read.
    std::string error;
    const int lock = lock_record(folder, digest, error);
    // Read into a separate value, so that a record found bad halfway cannot spoil the fresh one in
    // p.
    PackProgress found;
    if (read_record(progress_file_path(folder, digest), digest, levels, found, note, lock >= 0) ==
        Found::READ) {
        p = found;
        p.path = path;
    }
    if (lock >= 0)
        close(lock);
}

std::vector<PackProgress> load_all_progress(const std::string& folder, std::vector<std::string>& notes)
{
    std::vector<PackProgress> all;
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!dir) {
        if (!folder.empty() && errno != ENOENT)
            notes.push_back(folder + ": cannot list the progress records: " + error_text(errno));
        return all;
    }
    // The names are gathered and the folder closed before any record is read, because reading
    // makes lock files and may rename bad records in the very folder being listed.
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        if (!is_digest_name(e->d_name))
            continue;
        if (int(names.size()) == PROGRESS_FILES_MAX) {
            notes.push_back(folder + ": over " + std::to_string(PROGRESS_FILES_MAX) +
                            " progress records; the rest are not read");
            break;
        }
        names.push_back(e->d_name);
    }
    closedir(dir);
    for (const std::string& name : names) {
        const std::string digest = name.substr(0, 64);
        // A failed lock is not reported here: the record is still read, and a bad one just stays
        // where it is.
        std::string error, note;
        const int lock = lock_record(folder, digest, error);
        PackProgress p;
        if (read_record(folder + "/" + name, digest, 0, p, note, lock >= 0) == Found::READ)
            all.push_back(p);
        else if (!note.empty())
            notes.push_back(note);
        if (lock >= 0)
            close(lock);
    }
    return all;
}

bool save_progress(const std::string& folder, PackProgress& p, std::string& error, std::string& note)
{
    note.clear();
    if (folder.empty()) {
        error = "progress is not kept: neither XDG_STATE_HOME nor HOME names a folder";
        return false;
    }
    if (!make_folders(folder, error))
        return false;
    // Needs the folder made above, as the lock file lives in it. Unlike loading, saving stops
    // without a descriptor, since an unlocked merge could lose another program's write.
    const int lock = lock_record(folder, p.digest, error);
    if (lock < 0)
        return false;
    const std::string path = progress_file_path(folder, p.digest);
    PackProgress theirs;
    // A missing or bad record leaves p as it came; one with another level count is bad too, so
    // merge_progress is not given it.
    if (read_record(path, p.digest, p.levels, theirs, note) == Found::READ)
        merge_progress(p, theirs);
    const int failure = write_file_whole(folder, path, write_progress(p));
    // Closing releases the lock. The failure came back as a value, so close() cannot change the
    // error reported below.
    close(lock);
    if (failure != 0) {
        error = path + ": cannot write the progress record: " + error_text(failure) +
                "; the old record is kept";
        return false;
    }
    return true;
}

int write_file_whole(const std::string& folder, const std::string& path, const std::string& text)
{
    // Beside the old file, so the rename stays on its file system; only
    // one program writes at a time, under the lock.
    const std::string fresh = path + ".new";
    int failure = 0;
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure = errno;
    } else {
        // The data must reach the disk before the rename; otherwise a power cut could leave the
        // record's name on an empty or partial file.
        if (!write_all(fd, text) || fsync(fd) != 0)
            failure = errno;
        // Some file systems report a failed write only at close, so its result counts, but it does
        // not replace an earlier error.
        if (close(fd) != 0 && failure == 0)
            failure = errno;
        if (failure == 0 && rename(fresh.c_str(), path.c_str()) != 0)
            failure = errno;
        if (failure != 0)
            unlink(fresh.c_str());
    }
    if (failure == 0) {
        // The rename itself is on the disk only once the folder is.
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            // The result is not used: the new record is already in place under its name by now.
            fsync(dir);
            close(dir);
        }
    }
    return failure;
}

// Do not call this again for the same digest while the first descriptor is open: flock() treats
// each open as a separate holder, so the program would wait for itself.
int lock_pack_records(const std::string& folder, const std::string& digest, std::string& error)
{
    return lock_record(folder, digest, error);
}

std::string move_file_aside(const std::string& path)
{
    return move_aside(path);
}

bool make_state_folders(const std::string& folder, std::string& error)
{
    return make_folders(folder, error);
}
