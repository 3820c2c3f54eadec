#include "verify.h"

#include "replay/pack_run.h"
#include "replay/script.h"
#include "state/pack.h"
#include "state/sha256.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// What the child's trace says; the game's own events decide.
constexpr const char* VERIFY_FRAME_PREFIX = "{\"ev\":\"frame\",";
constexpr const char* VERIFY_CLEARED_RECORD = "{\"ev\":\"banner\",\"name\":\"PIC_LEVEL_CLEAR\"}";
// On a pack of one level the ending follows the clear at once; either says it.
constexpr const char* VERIFY_ENDING_RECORD = "{\"ev\":\"banner\",\"name\":\"PIC_ENDING\"}";
constexpr const char* VERIFY_END_PREFIX = "{\"ev\":\"end\",";
constexpr const char* VERIFY_STARTUP_FAILED = "{\"ev\":\"startup_failed\"}";
constexpr const char* VERIFY_PACK_LINE_PREFIX = "# pack sha256 ";
// A frame record is about 1.3 KB; a longer line is not the trace we know.
constexpr size_t VERIFY_TRACE_LINE_MAX = 64 * 1024;
// Enough of the child's standard error to quote its first line.
constexpr size_t VERIFY_CHILD_ERROR_MAX = 1024;
// Lines in a pack before its first level: the format line, title, author,
// licence and level count; and of a level before its proof: the blank line,
// level: and the rows.
constexpr int VERIFY_PACK_HEAD_LINES = 5;
constexpr int VERIFY_LEVEL_HEAD_LINES = 2 + MAP_ROWS;

struct Outcome {
    bool cleared = false;
    unsigned long frames = 0;
    std::string end; // cleared, script_used_up, frame_limit or no_proof
    std::string fault; // set: the game could not be played
};

bool read_bounded(const std::string& path, std::string& text, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    text.clear();
    char chunk[65536];
    size_t got;
    while (text.size() <= VERIFY_SCRIPT_BYTES_MAX &&
           (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    const int read_errno = errno;
    std::fclose(file);
    if (failed) {
        error = path + ": cannot read: " + std::strerror(read_errno);
        return false;
    }
    if (text.size() > VERIFY_SCRIPT_BYTES_MAX) {
        error = path + ": over " + std::to_string(VERIFY_SCRIPT_BYTES_MAX) + " bytes";
        return false;
    }
    return true;
}

// The line of the pack file that holds level `index`'s first proof line.
int proof_first_line(const Pack& pack, size_t index)
{
    int line = VERIFY_PACK_HEAD_LINES;
    for (size_t i = 0; i < index; ++i) {
        const PackLevel& level = pack.levels[i];
        line += VERIFY_LEVEL_HEAD_LINES;
        if (!level.proof.empty())
            line += 1 + int(level.proof.size());
    }
    return line + VERIFY_LEVEL_HEAD_LINES + 2;
}

std::string proof_text(const PackLevel& level)
{
    std::string text;
    for (const std::string& line : level.proof)
        text += line + "\n";
    return text;
}

// A proof is tied to its level by the map, not by the pack file it was
// recorded on: the line naming that pack is left out of the run.
std::string without_pack_line(const std::string& script)
{
    std::string out;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        end = end == std::string::npos ? script.size() : end + 1;
        if (script.compare(start, std::strlen(VERIFY_PACK_LINE_PREFIX), VERIFY_PACK_LINE_PREFIX) != 0)
            out.append(script, start, end - start);
        else
            out += "\n";
        start = end;
    }
    return out;
}

std::string json_text(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            continue;
        }
        out += char(c);
    }
    return out + "\"";
}

bool write_whole(const std::string& path, const std::string& bytes, std::string& error)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? size_t(n) : 0;
    }
    if (fd >= 0 && close(fd) != 0)
        ok = false;
    if (!ok)
        error = "cannot write " + path + ": " + std::strerror(errno);
    return ok;
}

// A private folder for one level's pack and proof, gone with this.
struct TempFolder {
    std::string path;
    std::vector<std::string> files;
    ~TempFolder()
    {
        for (const std::string& f : files)
            unlink(f.c_str());
        if (!path.empty())
            rmdir(path.c_str());
    }
};

bool make_temp_folder(TempFolder& folder, std::string& error)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velo-verify-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        error = "cannot make a folder like " + pattern + ": " + std::strerror(errno);
        return false;
    }
    folder.path = name.data();
    return true;
}

std::string first_line(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Reads the child's trace as it comes, ending the child as soon as the
// verdict is known; bounded in lines, frames and time.
void read_child(pid_t child, int out_fd, int err_fd, Outcome& outcome)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(VERIFY_CHILD_SECONDS_MAX);
    std::string line;
    std::string err;
    bool saw_end = false;
    bool startup_failed = false;
    bool stop = false;
    bool out_open = true;
    bool err_open = true;
    char buf[65536];
    while ((out_open || err_open) && !stop) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            outcome.fault = "gave up after " + std::to_string(VERIFY_CHILD_SECONDS_MAX) + " s";
            break;
        }
        pollfd fds[2] = {{out_open ? out_fd : -1, POLLIN, 0}, {err_open ? err_fd : -1, POLLIN, 0}};
        const int ready = poll(fds, 2, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            outcome.fault = std::string("cannot wait for the run: ") + std::strerror(errno);
            break;
        }
        if (err_open && fds[1].revents) {
            const ssize_t n = read(err_fd, buf, sizeof buf);
            if (n <= 0)
                err_open = false;
            else if (err.size() < VERIFY_CHILD_ERROR_MAX)
                err.append(buf, std::min(size_t(n), VERIFY_CHILD_ERROR_MAX - err.size()));
        }
        if (!out_open || !fds[0].revents)
            continue;
        const ssize_t n = read(out_fd, buf, sizeof buf);
        if (n <= 0) {
            out_open = false;
            continue;
        }
        for (ssize_t i = 0; i < n && !stop; ++i) {
            if (buf[i] != '\n') {
                line += buf[i];
                if (line.size() > VERIFY_TRACE_LINE_MAX) {
                    outcome.fault = "the run wrote a line over " +
                                    std::to_string(VERIFY_TRACE_LINE_MAX) + " bytes";
                    stop = true;
                }
                continue;
            }
            if (line.compare(0, std::strlen(VERIFY_FRAME_PREFIX), VERIFY_FRAME_PREFIX) == 0) {
                if (++outcome.frames > VERIFY_FRAMES_MAX) {
                    outcome.frames = VERIFY_FRAMES_MAX;
                    outcome.end = "frame_limit";
                    stop = true;
                }
            } else if (line == VERIFY_CLEARED_RECORD || line == VERIFY_ENDING_RECORD) {
                outcome.cleared = true;
                outcome.end = "cleared";
                stop = true;
            } else if (line.compare(0, std::strlen(VERIFY_END_PREFIX), VERIFY_END_PREFIX) == 0) {
                saw_end = true;
            } else if (line == VERIFY_STARTUP_FAILED) {
                startup_failed = true;
            }
            line.clear();
        }
    }
    // Nothing after the verdict matters: the rest of the script is not played.
    if (out_open || err_open)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!outcome.fault.empty() || !outcome.end.empty())
        return;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && saw_end && !startup_failed) {
        outcome.end = "script_used_up";
        return;
    }
    const std::string said = first_line(err);
    outcome.fault = startup_failed ? "the game's start-up failed"
                    : WIFSIGNALED(status) ? "the run was killed by signal " +
                                                std::to_string(WTERMSIG(status))
                                          : "the run ended with status " +
                                                std::to_string(WEXITSTATUS(status));
    if (!said.empty())
        outcome.fault += " (" + said + ")";
}

// Plays script on the one-level pack in a child velo-replay of this very file.
void play_level(const std::string& self, const std::string& level_pack, const std::string& script,
                const std::string& data_dir, Outcome& outcome)
{
    TempFolder folder;
    std::string error;
    if (!make_temp_folder(folder, error)) {
        outcome.fault = error;
        return;
    }
    const std::string pack_path = folder.path + "/level.pack";
    const std::string script_path = folder.path + "/proof.txt";
    folder.files = {pack_path, script_path};
    if (!write_whole(pack_path, level_pack, error) || !write_whole(script_path, script, error)) {
        outcome.fault = error;
        return;
    }
    std::vector<std::string> args = {self, "--pack", pack_path};
    if (!data_dir.empty())
        args.insert(args.end(), {"--data", data_dir});
    args.insert(args.end(), {"--", script_path});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        outcome.fault = std::string("cannot make a pipe: ") + std::strerror(errno);
        return;
    }
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        outcome.fault = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(out_pipe[0]);
        close(out_pipe[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawned != 0)
        outcome.fault = "cannot start " + self + ": " + std::strerror(spawned);
    else
        read_child(child, out_pipe[0], err_pipe[0], outcome);
    close(out_pipe[0]);
    close(err_pipe[0]);
}

std::string self_path()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : "";
}

int bad_input(const std::string& message)
{
    std::fprintf(stderr, "velo-replay: %s\n", message.c_str());
    return VERIFY_BAD_INPUT;
}

} // namespace

int run_verify(const std::string& pack_file, const std::vector<std::string>& scripts,
               const std::string& data_dir)
{
    RunPack run_pack;
    std::string error;
    if (!load_run_pack(pack_file, run_pack, error))
        return bad_input(error);
    const Pack& pack = run_pack.pack;
    if (!scripts.empty() && scripts.size() != pack.levels.size())
        return bad_input(pack_file + " has " + std::to_string(pack.levels.size()) +
                         " levels but " + std::to_string(scripts.size()) +
                         " scripts were given (one per level, or none to play its proofs)");

    // Every script is read and checked before anything is played.
    std::vector<std::string> texts(pack.levels.size());
    for (size_t i = 0; i < pack.levels.size(); ++i) {
        std::vector<ScriptStretch> stretches;
        if (!scripts.empty()) {
            if (!read_bounded(scripts[i], texts[i], error))
                return bad_input(error);
            if (!parse_script(texts[i], scripts[i], stretches, error))
                return bad_input(error);
            continue;
        }
        if (pack.levels[i].proof.empty())
            continue;
        texts[i] = proof_text(pack.levels[i]);
        // Blank lines ahead make the messages count the pack file's lines.
        const std::string placed = std::string(size_t(proof_first_line(pack, i) - 1), '\n') + texts[i];
        if (!parse_script(placed, pack_file, stretches, error))
            return bad_input(error + " (level " + std::to_string(i + 1) + "'s proof)");
    }

    const std::string self = self_path();
    if (self.empty()) {
        std::fprintf(stderr, "velo-replay: cannot tell where this program is: %s\n",
                     std::strerror(errno));
        return VERIFY_COULD_NOT_RUN;
    }
    // The children never open a window or a sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::fflush(stdout);

    int status = 0;
    for (size_t i = 0; i < pack.levels.size(); ++i) {
        const PackLevel& level = pack.levels[i];
        Outcome outcome;
        if (texts[i].empty() && scripts.empty()) {
            outcome.end = "no_proof";
        } else {
            Pack alone{pack.title, pack.author, pack.licence, {level}};
            alone.levels[0].proof.clear();
            play_level(self, write_pack(alone), without_pack_line(texts[i]), data_dir, outcome);
        }
        if (!outcome.fault.empty()) {
            std::fprintf(stderr, "velo-replay: level %zu ('%s'): %s\n", i + 1, level.name.c_str(),
                         outcome.fault.c_str());
            return VERIFY_COULD_NOT_RUN;
        }
        std::printf("{\"level\":%zu,\"name\":%s,\"cleared\":%s,\"frames\":%lu,\"end\":\"%s\","
                    "\"sha256\":\"%s\"}\n",
                    i + 1, json_text(level.name).c_str(), outcome.cleared ? "true" : "false",
                    outcome.frames, outcome.end.c_str(), run_pack.sha256.c_str());
        std::fflush(stdout);
        if (!outcome.cleared)
            status = VERIFY_NOT_CLEARED;
    }
    return status;
}
