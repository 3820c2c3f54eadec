/*
 * Decides whether a new record of play replaces the kept one, and reads a record back for use.
 * keep_record does its reading, weighing, moving aside and writing under the same lock that guards
 * the pack's progress, while read_record_file takes no lock. Locking and whole-file writing come
 * from progress_file.h, and weigh_record makes the choice.
 */
#include "files/record_file.h"

#include "files/bounded_file.h"
#include "files/progress_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Found read_bounded(const std::string& path, std::string& text, std::string& why)
{
    return read_kept_file(path, RECORD_BYTES_MAX, "record", text, why);
}

} // namespace

std::string record_file_path(const std::string& folder, const std::string& digest, bool clear, int level)
{
    // The level counts only for a clear; a best record has one name whatever level it began at.
    return folder + "/" + digest + (clear ? ".level-" + std::to_string(level) : ".best") + RECORD_SUFFIX;
}

bool read_record_file(const std::string& path, std::string& text, RecordClaim& claim, std::string& error)
{
    const Found found = read_bounded(path, text, error);
    // A missing file is an ordinary answer to keep_record but a fault here, so the line is built
    // from ENOENT itself rather than from errno.
    if (found == Found::NONE)
        error = path + ": cannot read the record: " + std::strerror(ENOENT);
    return found == Found::READ && read_record(text, path, claim, error);
}

bool keep_record(const std::string& folder, const RecordClaim& claim, const std::string& text,
                 bool& kept, std::string& error, std::string& note)
{
    // Set first, so that each early return says nothing was written. True with kept false means
    // that there was no need to write or that the old file stood in the way.
    kept = false;
    note.clear();
    if (text.size() > RECORD_BYTES_MAX)
        return true; // too long a recording is not kept, as said
    if (folder.empty()) {
        error = "records are not kept: neither XDG_STATE_HOME nor HOME names a folder";
        return false;
    }
    if (!make_state_folders(folder, error))
        return false;
    const int lock = lock_pack_records(folder, claim.digest, error);
    if (lock < 0)
        return false;
    const std::string path = record_file_path(folder, claim.digest, claim.clear, claim.start_level);
    std::string old_text, why;
    const Found found = read_bounded(path, old_text, why);
    // An unreadable file has nothing to weigh and why already names its fault; otherwise
    // weigh_record may still ask for the old file to be moved.
    const RecordKeep keep = found == Found::BAD
                                ? RecordKeep::ASIDE_THEN_WRITE
                                : weigh_record(claim, found == Found::READ, old_text, path, why);
    if (keep == RecordKeep::ASIDE_THEN_WRITE) {
        const std::string aside = move_file_aside(path);
        note = why + (aside.empty() ? "; it could not be moved aside and is left as it is"
                                    : "; moved aside to " + aside);
        // Writing now would rename the new record over the file that could not be moved, so the
        // new one is given up instead.
        if (aside.empty()) {
            close(lock);
            return true;
        }
    }
    if (keep == RecordKeep::LEAVE) {
        close(lock);
        return true;
    }
    const int failure = write_file_whole(folder, path, text);
    close(lock);
    if (failure != 0) {
        error = path + ": cannot write the record: " + std::strerror(failure) +
                "; the old record is kept";
        return false;
    }
    kept = true;
    return true;
}
