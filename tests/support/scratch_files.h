// Files for the tests: a scratch folder that cleans up after itself, and
// whole files read and written in one call.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A fresh folder under /tmp, removed with everything in it when this goes,
// so a failed assertion leaves nothing behind either.
struct ScratchDir {
    std::string path;
    explicit ScratchDir(const std::string& stem);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // A path inside the folder.
    std::string operator/(const std::string& name) const
    {
        return path + "/" + name;
    }
};

// The whole file as bytes, or "" if it cannot be read.
std::string read_file(const std::string& path);

// Writes `bytes` as the whole file; false if it cannot be written.
bool write_file(const std::string& path, const std::string& bytes);

std::vector<std::string> lines_of(const std::string& text);

// Runs `work` in a child process of its own, with a tmpfs of `size`
// ("256k") mounted over `folder` in a mount namespace of the child's, so
// the disk goes with it, and answers what `work` answers; or "skip: WHY"
// when no tmpfs could be mounted there (mounting needs root).
std::string on_small_disk(const std::string& folder, const char* size,
                          const std::function<std::string()>& work);
