#define _FILE_OFFSET_BITS 64

#include "files/record_file.h"

#include "files/progress_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Found {
    NONE,
    READ,
    BAD
};

Found read_bounded(const std::string& path, std::string& text, std::string& why)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return Found::NONE;
        why = path + ": cannot read the record: " + std::strerror(errno);
        return Found::BAD;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        why = path + ": cannot read the record: not a plain file";
        return Found::BAD;
    }
    if (info.st_size > off_t(RECORD_BYTES_MAX)) {
        close(fd);
        why = path + ": " + std::to_string(info.st_size) + " bytes, over the record limit of " +
              std::to_string(RECORD_BYTES_MAX);
        return Found::BAD;
    }
    text.assign(RECORD_BYTES_MAX + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, &text[got], text.size() - got);
        if (n > 0) {
            got += size_t(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            why = path + ": cannot read the record: " + std::strerror(errno);
            close(fd);
            return Found::BAD;
        }
    }
    close(fd);
    text.resize(got);
    return Found::READ;
}

} // namespace

std::string record_file_path(const std::string& folder, const std::string& digest, bool clear, int level)
{
    return folder + "/" + digest + (clear ? ".level-" + std::to_string(level) : ".best") + RECORD_SUFFIX;
}

bool read_record_file(const std::string& path, std::string& text, RecordClaim& claim, std::string& error)
{
    const Found found = read_bounded(path, text, error);
    if (found == Found::NONE)
        error = path + ": cannot read the record: " + std::strerror(ENOENT);
    return found == Found::READ && read_record(text, path, claim, error);
}

bool keep_record(const std::string& folder, const RecordClaim& claim, const std::string& text,
                 bool& kept, std::string& error, std::string& note)
{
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
    RecordClaim old;
    Found found = read_bounded(path, old_text, why);
    if (found == Found::READ && !read_record(old_text, path, old, why))
        found = Found::BAD;
    if (found == Found::READ && (old.digest != claim.digest || old.clear != claim.clear ||
                                 (claim.clear && old.start_level != claim.start_level))) {
        why = path + ": the record is not the one its name says";
        found = Found::BAD;
    }
    if (found == Found::BAD) {
        const std::string aside = move_file_aside(path);
        note = why + (aside.empty() ? "; it could not be moved aside and is left as it is"
                                    : "; moved aside to " + aside);
        if (aside.empty()) {
            close(lock);
            return true;
        }
    }
    if (found == Found::READ && !record_beats(claim, old)) {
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
