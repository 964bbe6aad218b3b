/*
 * Runs a program to completion with posix_spawn. Its standard input comes from a temporary file
 * holding input, and its standard output and error go to two more temporary files. The child's
 * environment is the parent's environment minus the names given in env, followed by the env pairs.
 * The function polls until the child ends or the timeout passes, in which case it kills the child.
 * Output is read back only after the child has been waited for.
 */
#include "RunProgram.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::string readAll(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

}  // namespace

RunResult runProgram(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                     const std::vector<std::pair<std::string, std::string>>& env, int timeoutSeconds)
{
    RunResult result;
    // If any temporary file cannot be created, the function returns a result with started false
    // and empty output.
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (!in || !out || !err) return result;
    std::fwrite(input.data(), 1, input.size(), in);
    std::fflush(in);
    // The child inherits this descriptor's offset through dup2, so the offset is moved back to the
    // start; otherwise the child would read from the end of the written input.
    lseek(fileno(in), 0, SEEK_SET);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const auto& [name, value] : env)
            if (std::strncmp(*e, (name + "=").c_str(), name.size() + 1) == 0) replaced = true;
        if (!replaced) envStrings.emplace_back(*e);
    }
    for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(in), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(out), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(err), STDERR_FILENO);
    pid_t pid = 0;
    // The path is used as given, with no search of PATH.
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    if (rc == 0) {
        result.started = true;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        int status = 0;
        for (;;) {
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) break;
            if (done < 0 && errno != EINTR) break;
            if (std::chrono::steady_clock::now() > deadline) {
                result.timedOut = true;
                // SIGKILL, then a blocking wait so the child is reaped before its output is read.
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A killed run never counts as exited. Its SIGKILL still lands in result.signal through
        // WIFSIGNALED.
        if (!result.timedOut && WIFEXITED(status)) {
            result.exited = true;
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
    }
    // readAll rewinds first, so everything the child wrote is returned.
    result.out = readAll(out);
    result.err = readAll(err);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return result;
}
