/*
 * Process facts on Linux and a blocking child launcher. spawnAndWait forks and execs, and learns
 * whether exec failed through a close-on-exec pipe that readExecError drains. Start failures
 * become FailedToStart results from failed(); every other outcome comes from the wait status.
 */
#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/sysinfo.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

std::string executablePath()
{
    // readlink does not say whether it truncated, so grow until it fits.
    std::string buffer(256, '\0');
    // When n equals the buffer size the path may have been cut, so the buffer doubles from 256
    // bytes. At the 1 MiB cap, as on any readlink error, the result is empty.
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return std::string();
        if (static_cast<size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<size_t>(n));
            return buffer;
        }
        if (buffer.size() >= (size_t(1) << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> programArguments(int argc, char** argv)
{
    // Skips argv[0]; an argc of 0 gives an empty vector.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

std::uint64_t physicalMemoryMiB()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    // For example, 4194304 pages of 4096 bytes is 17179869184 bytes, which shifted right by 20 is
    // 16384 MiB; when no source answers the result is 0.
    if (pages > 0 && pageSize > 0)
        return (static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)) >> 20;
    struct sysinfo info;
    if (sysinfo(&info) == 0 && info.totalram > 0) {
        // A zero mem_unit is taken as one byte.
        std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
        return (static_cast<std::uint64_t>(info.totalram) * unit) >> 20;
    }
    return 0;
}

namespace {

ProcessResult failed(int error)
{
    ProcessResult result;
    result.d_status = ProcessResult::Status::FailedToStart;
    result.d_code = error;
    return result;
}

// Reads the errno that the child sends when exec fails; 0 when exec succeeded
// and the close-on-exec pipe was closed without a word.
int readExecError(int fd)
{
    int error = 0;
    char* out = reinterpret_cast<char*>(&error);
    size_t got = 0;
    // Short reads are joined until a whole int arrives and EINTR is retried. End of file or a
    // short total counts as success and gives 0.
    while (got < sizeof error) {
        ssize_t n = read(fd, out + got, sizeof error - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got == sizeof error ? error : 0;
}

}  // namespace

ProcessResult spawnAndWait(const std::string& program, const std::vector<std::string>& args)
{
    // Everything the child needs is prepared before fork: after it, the child
    // may only call async-signal-safe functions.
    std::string name = args.empty() ? program : args.front();
    // argv[0] is args[0] when given, else the program path; the remaining args follow it.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    argv.push_back(name.data());
    for (size_t i = 1; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return failed(errno);

    // Flushes stdio so that output buffered before fork is not copied into the child.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        int error = errno;
        close(pipeFds[0]);
        close(pipeFds[1]);
        return failed(error);
    }
    if (pid == 0) {
        close(pipeFds[0]);
        execv(program.c_str(), argv.data());
        int error = errno;
        // Reached only when execv fails; _exit skips the atexit handlers and the stdio flushing of
        // the copied parent state.
        ssize_t ignored = write(pipeFds[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }

    // Closing our write end lets the read see end of file once the child execs.
    close(pipeFds[1]);
    int execError = readExecError(pipeFds[0]);
    close(pipeFds[0]);

    // The child is reaped even when exec failed.
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);

    // An exec error outranks the wait status, which would only show the 127 exit.
    if (execError != 0) return failed(execError);
    if (waited < 0) return failed(errno);

    ProcessResult result;
    if (WIFEXITED(status)) {
        result.d_status = ProcessResult::Status::Exited;
        result.d_code = WEXITSTATUS(status);
    } else {
        result.d_status = ProcessResult::Status::Signalled;
        result.d_code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return result;
}

}  // namespace platform
