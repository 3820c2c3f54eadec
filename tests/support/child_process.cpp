/*
 * Starts a program with fork and execve and gathers its exit status and output for the caller.
 * Standard input and error go through files in a scratch folder; standard output goes to a file
 * there too, or through a pipe to a callback. Arguments, environment and paths are prepared before
 * the fork, so the child only redirects, changes folder and executes. The parent drains the pipe
 * first, then waits, then reads the files back before the scratch folder goes.
 */
#include "child_process.h"

#include "child_emulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// The child's environment, built before fork: after it, with the test's
// threads gone, only async-signal-safe calls are sound.
std::vector<std::string> child_environment(const EnvList& changes, const std::vector<std::string>& unset)
{
    std::map<std::string, std::string> wanted = {{"SDL_VIDEODRIVER", "dummy"},
                                                 {"SDL_AUDIODRIVER", "dummy"}};
    for (const auto& c : changes)
        wanted[c.first] = c.second;
    // Runs after the changes are applied, so a name both set and unset ends up unset.
    for (const std::string& name : unset)
        wanted.erase(name);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // An inherited entry is dropped when its name is given a new value or is unset, so a
        // changed name does not appear twice.
        if (!wanted.count(name) && std::find(unset.begin(), unset.end(), name) == unset.end())
            env.push_back(entry);
    }
    for (const auto& w : wanted)
        env.push_back(w.first + "=" + w.second);
    return env;
}

// The pointers borrow the strings' own storage: the vector passed in must outlive them and stay
// unchanged. The null at the end is how execve finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

bool redirect(const std::string& path, int fd, int flags)
{
    // The mode 0644 matters only when the flags hold O_CREAT; opening standard input ignores it.
    const int opened = open(path.c_str(), flags, 0644);
    return opened >= 0 && dup2(opened, fd) >= 0 && close(opened) == 0;
}

} // namespace

ChildRun run_child(const std::string& program, const std::vector<std::string>& args,
                   const ChildSetup& setup)
{
    ChildRun result;
    const ScratchDir streams("velo-child");
    const std::string in_path = streams / "stdin", out_path = streams / "stdout",
                      err_path = streams / "stderr";
    if (!write_file(in_path, setup.stdin_text))
        return result;
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept;
    // "/usr/bin/env" gives "env".
    const std::string argv0 = program.substr(program.rfind('/') + 1);
    std::vector<std::string> argv;
    std::string file = program;
    if (CHILD_EMULATOR[0] && !setup.host_program) {
        file = CHILD_EMULATOR[0];
        // The last element of CHILD_EMULATOR is left out, so it does not become an argument.
        argv.assign(CHILD_EMULATOR, CHILD_EMULATOR + std::size(CHILD_EMULATOR) - 1);
        // qemu's way to keep the program's own argv[0].
        argv.insert(argv.end(), {"-0", argv0, program});
    } else {
        argv = {argv0};
    }
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = child_environment(setup.env, setup.unset_env);
    // From here on argv and env must not change, or the pointers would dangle.
    std::vector<char*> arg_pointers = pointers(argv), env_pointers = pointers(env);
    const int write_flags = O_WRONLY | O_CREAT | O_TRUNC;
    int pipe_fds[2] = {-1, -1};
    if (setup.on_stdout && pipe(pipe_fds) != 0)
        return result;

    const pid_t child = fork();
    if (child == 0) {
        const bool out_ok = setup.on_stdout ? dup2(pipe_fds[1], STDOUT_FILENO) >= 0 &&
                                                  close(pipe_fds[0]) == 0 && close(pipe_fds[1]) == 0
                                            : redirect(out_path, STDOUT_FILENO, write_flags);
        // The folder changes before the program is executed, so a relative program path is
        // resolved from setup.dir. The scratch paths are absolute and unaffected.
        if ((!setup.dir.empty() && chdir(setup.dir.c_str()) != 0) ||
            !redirect(in_path, STDIN_FILENO, O_RDONLY) || !out_ok ||
            !redirect(err_path, STDERR_FILENO, write_flags))
            _exit(127);
        execve(file.c_str(), arg_pointers.data(), env_pointers.data());
        // Reached only if execve failed. _exit skips the exit handlers and stdio buffers copied
        // from the test process; the caller sees an ordinary exit with status 127.
        _exit(127);
    }
    if (setup.on_start && child > 0)
        setup.on_start(int(child));
    if (setup.on_stdout) {
        // The parent's copy of the write end has to go, or the read below would never come to end
        // of file.
        close(pipe_fds[1]);
        if (child > 0) {
            std::vector<char> chunk(1 << 16);
            for (;;) {
                const ssize_t got = read(pipe_fds[0], chunk.data(), chunk.size());
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                setup.on_stdout(chunk.data(), size_t(got));
            }
        }
        close(pipe_fds[0]);
    }
    // A failed fork is answered only here, after both pipe ends are closed; the result keeps
    // exited false and status -1.
    if (child < 0)
        return result;
    int wait_status = 0;
    if (setup.give_up_seconds <= 0) {
        waitpid(child, &wait_status, 0);
    } else {
        const auto give_up = std::chrono::steady_clock::now() +
                             std::chrono::seconds(setup.give_up_seconds);
        // WNOHANG makes waitpid answer 0 while the child still runs, so this looks every 20 ms
        // until it ends or the time is up.
        while (waitpid(child, &wait_status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > give_up) {
                kill(child, SIGKILL);
                // Collects the killed child, so it does not linger as a zombie.
                waitpid(child, &wait_status, 0);
                result.given_up = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (!result.given_up) {
        result.exited = WIFEXITED(wait_status);
        // A child ended by SIGKILL, signal 9, from elsewhere gives 137; one killed here for taking
        // too long keeps -1.
        result.status = result.exited ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    }
    if (!setup.on_stdout)
        result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}
