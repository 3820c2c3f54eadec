/*
 * Reads a whole regular file into memory under a byte limit. read_bounded_file opens the path,
 * checks the kind and size of what it opened, then reads; read_kept_file turns its result into
 * text, nothing there, or a one-line fault in why.
 */
#include "files/bounded_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BoundedFile read_bounded_file(const std::string& path, size_t limit)
{
    BoundedFile file;
    // Not blocking: a pipe or a device named as a file is refused, never
    // waited on or read without end.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        file.result = errno == ENOENT ? BoundedRead::MISSING : BoundedRead::FAILED;
        return file;
    }
    struct stat info;
    // Asked of the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        file.result = BoundedRead::NOT_PLAIN;
        return file;
    }
    if (info.st_size > off_t(limit)) {
        close(fd);
        file.size = info.st_size;
        file.result = BoundedRead::OVER_LIMIT;
        return file;
    }
    // With a limit of 10 the buffer holds 11: a file that grew after fstat comes back as READ with
    // 11 bytes, and its length shows the excess.
    file.text.assign(limit + 1, '\0');
    size_t got = 0;
    // One read may return fewer bytes than asked, so it repeats until end of file or a full
    // buffer.
    while (got < file.text.size()) {
        const ssize_t n = read(fd, &file.text[got], file.text.size() - got);
        if (n > 0) {
            got += size_t(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // The result is still FAILED, its initial value.
            file.error = errno;
            close(fd);
            file.text.clear();
            return file;
        }
    }
    close(fd);
    file.text.resize(got);
    file.result = BoundedRead::READ;
    return file;
}

Found read_kept_file(const std::string& path, size_t limit, const std::string& what, std::string& text,
                     std::string& why)
{
    BoundedFile file = read_bounded_file(path, limit);
    switch (file.result) {
    case BoundedRead::READ: text = std::move(file.text); return Found::READ;
    case BoundedRead::MISSING: return Found::NONE;
    case BoundedRead::NOT_PLAIN:
        why = path + ": cannot read the " + what + ": not a plain file";
        return Found::BAD;
    case BoundedRead::OVER_LIMIT:
        why = path + ": " + std::to_string(file.size) + " bytes, over the record limit of " +
              std::to_string(limit);
        return Found::BAD;
    case BoundedRead::FAILED: break;
    }
    why = path + ": cannot read the " + what + ": " + std::strerror(file.error);
    return Found::BAD;
}
