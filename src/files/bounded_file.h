// A file from a player read whole, never further than one byte past its
// limit: one byte past is enough to say it is over, and a file that grows
// while it is read is still read no further.
#pragma once

#include <cstddef>
#include <string>

enum class BoundedRead {
    READ,
    MISSING,    // no file there
    NOT_PLAIN,  // a folder, a pipe or a device: never waited on
    OVER_LIMIT, // larger than the limit: not read at all
    FAILED      // it could not be opened or read; `error` says why
};

struct BoundedFile {
    BoundedRead result = BoundedRead::FAILED;
    int error = 0;      // errno, for FAILED
    long long size = 0; // the file's size, for OVER_LIMIT
    std::string text;   // for READ
};

BoundedFile read_bounded_file(const std::string& path, size_t limit);

// A file the programs keep for the player (progress, a record of play):
// none there, its text, or a fault in one line, "PATH: cannot read the
// WHAT: why" or that it is over the limit.
enum class Found {
    NONE,
    READ,
    BAD
};
Found read_kept_file(const std::string& path, size_t limit, const std::string& what, std::string& text,
                     std::string& why);
