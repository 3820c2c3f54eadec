/*
 * Turns a path into a Pack in three steps: a bounded read, the strict parse, then the optional
 * digest. The first step that fails puts its message in error and returns false.
 */
#include "files/pack_file.h"

#include "files/bounded_file.h"
#include "state/sha256.h"

#include <cstring>

bool read_pack_file(const std::string& path, Pack& pack, std::string& error, std::string* digest)
{
    // Emptied first, so a file that cannot be read leaves no earlier pack behind.
    pack = Pack();
    const BoundedFile file = read_bounded_file(path, PACK_BYTES_MAX);
    switch (file.result) {
    case BoundedRead::READ: break;
    case BoundedRead::NOT_PLAIN: error = path + ": cannot read the pack: not a plain file"; return false;
    case BoundedRead::OVER_LIMIT:
        error = path + ": " + std::to_string(file.size) + " bytes, over the pack limit of " +
                std::to_string(PACK_BYTES_MAX) + " bytes: not read";
        return false;
    case BoundedRead::MISSING:
    case BoundedRead::FAILED:
        error = path + ": cannot read the pack: " + std::strerror(file.error);
        return false;
    }
    const std::string& text = file.text;
    if (!read_pack(text, path, pack, error))
        return false;
    // Reached only once the pack is accepted; a refused file leaves the caller's digest untouched.
    if (digest)
        *digest = sha256_hex(text);
    return true;
}
