// Sizes of large files, and plain 32-bit builds on 64-bit file systems: see
// pack_shelf.cpp.
#define _FILE_OFFSET_BITS 64

#include "files/pack_file.h"

#include "state/sha256.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool read_pack_file(const std::string& path, Pack& pack, std::string& error, std::string* digest)
{
    pack = Pack();
    // Not blocking: a pipe or a device named as a pack is refused, never
    // waited on or read without end.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot read the pack: " + std::strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        error = path + ": cannot read the pack: not a plain file";
        return false;
    }
    // A file over the limit is not read at all; one that grows meanwhile is
    // still read no further than one byte past it.
    if (info.st_size > off_t(PACK_BYTES_MAX)) {
        close(fd);
        error = path + ": " + std::to_string(info.st_size) + " bytes, over the pack limit of " +
                std::to_string(PACK_BYTES_MAX) + " bytes: not read";
        return false;
    }
    // One byte past the limit is enough to say the file is over it.
    std::string text(PACK_BYTES_MAX + 1, '\0');
    size_t got = 0;
    int failure = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, &text[got], text.size() - got);
        if (n > 0) {
            got += size_t(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            failure = errno;
            break;
        }
    }
    close(fd);
    if (failure != 0) {
        error = path + ": cannot read the pack: " + std::strerror(failure);
        return false;
    }
    text.resize(got);
    if (!read_pack(text, path, pack, error))
        return false;
    if (digest)
        *digest = sha256_hex(text);
    return true;
}
