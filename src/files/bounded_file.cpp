#include "files/bounded_file.h"

#include <cerrno>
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
    file.text.assign(limit + 1, '\0');
    size_t got = 0;
    while (got < file.text.size()) {
        const ssize_t n = read(fd, &file.text[got], file.text.size() - got);
        if (n > 0) {
            got += size_t(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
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
