/*
 * Gives tests temporary folders, whole-file reading and writing, line splitting, and a way to run
 * work on a disk of limited size. The folder's lifetime follows its ScratchDir object. The small
 * disk is mounted in a forked child, whose answer comes back as text through a pipe.
 */
#include "scratch_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

ScratchDir::ScratchDir(const std::string& stem)
{
    std::string name = "/tmp/" + stem + "-XXXXXX";
    // mkdtemp replaces the X's in place, so the real folder name is known only after it succeeds.
    if (!mkdtemp(name.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    path = name;
}

ScratchDir::~ScratchDir()
{
    // With an error code, remove_all reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushing before the answer lets a failed buffered write, as on a full disk, show up as
    // false.
    return bool(out.flush());
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the end adds no empty line: "a\nb\n" gives two lines, and empty text gives
    // none.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string on_small_disk(const std::string& folder, const char* size,
                          const std::function<std::string()>& work)
{
    int out[2];
    if (pipe(out) != 0)
        return "skip: no pipe";
    const pid_t child = fork();
    if (child < 0)
        return "skip: no child process";
    if (child == 0) {
        close(out[0]);
        // The order matters: first a mount namespace of its own, then its mounts made private so
        // the tmpfs does not spread to the parent's, then the tmpfs. The first failure skips the
        // rest, and work is not run.
        const std::string said = unshare(CLONE_NEWNS) != 0 ||
                                         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) !=
                                             0 ||
                                         mount("tmpfs", folder.c_str(), "tmpfs", 0,
                                               (std::string("size=") + size).c_str()) != 0
                                     ? "skip: cannot mount a tmpfs here"
                                     : work();
        _exit(write(out[1], said.data(), said.size()) == ssize_t(said.size()) ? 0 : 3);
    }
    close(out[1]);
    std::string said;
    char buffer[512];
    // Reads to end of file before waiting; waiting first could hang both sides once an answer
    // filled the pipe.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return said;
}
