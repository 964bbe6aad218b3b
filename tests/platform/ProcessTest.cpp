/*
 * Checks the POSIX process helpers of platform: executablePath, physicalMemoryMiB, spawnAndWait
 * and lastErrorText. spawnAndWait returns a ProcessResult whose d_status says whether the child
 * exited, died of a signal or failed to start. Its d_code holds the exit code, the signal number
 * or the errno, and succeeded() holds only for an exit with 0. The spawning tests run /bin/sh
 * scripts that report through their exit status or through files in scratchDir, which each such
 * test removes at its end.
 */
#include "platform/Platform.h"
#include "FdRedirect.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/auxv.h>

namespace fs = std::filesystem;
using platform::ProcessResult;
using Status = platform::ProcessResult::Status;

namespace {

fs::path scratchDir()
{
    // The process id keeps concurrent runs apart; the space in the name also puts a space in every
    // path built on it.
    fs::path dir = fs::temp_directory_path() / ("vistrel platform " + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

TEST(ProcessTest, ExecutablePathNamesThisProgram)
{
    // The name the kernel was asked to execute, which may be relative or a link.
    const char* executed = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    ASSERT_NE(executed, nullptr);
    const std::string path = platform::executablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(fs::equivalent(path, executed)) << path << " vs " << executed;
}

TEST(ProcessTest, PhysicalMemoryMatchesTheKernelsTotal)
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key, unit;
    std::uint64_t kib = 0;
    // Lines read as key, number and unit, such as "MemTotal: 16384000 kB"; integer division gives
    // whole MiB, here 16000. If no line matches, key holds the last token read and the assertion
    // fails.
    while (meminfo >> key >> kib >> unit)
        if (key == "MemTotal:") break;
    ASSERT_EQ(key, "MemTotal:");
    EXPECT_EQ(platform::physicalMemoryMiB(), kib / 1024);
}

TEST(ProcessTest, ResultTellsExitCodeSignalAndFailureToStart)
{
    const fs::path dir = scratchDir();
    const fs::path plain = dir / "not executable";
    std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
    // The script has a #! line but only read and write permission, so starting it fails with
    // EACCES.
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);

    const struct {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        Status status;
        int code;
    } cases[] = {
        {"exit 0", "/bin/sh", {"sh", "-c", "exit 0"}, Status::Exited, 0},
        {"exit 3", "/bin/sh", {"sh", "-c", "exit 3"}, Status::Exited, 3},
        {"exit 255", "/bin/sh", {"sh", "-c", "exit 255"}, Status::Exited, 255},
        {"terminated", "/bin/sh", {"sh", "-c", "kill -TERM $$"}, Status::Signalled, SIGTERM},
        {"killed", "/bin/sh", {"sh", "-c", "kill -KILL $$"}, Status::Signalled, SIGKILL},
        {"no such program", (dir / "missing").string(), {"missing"}, Status::FailedToStart, ENOENT},
        {"not executable", plain.string(), {"x"}, Status::FailedToStart, EACCES},
        {"a directory", dir.string(), {"x"}, Status::FailedToStart, EACCES},
        {"empty path", "", {"x"}, Status::FailedToStart, ENOENT},
        // No vector at all: the program gets its path as its name.
        {"no arguments", "/bin/true", {}, Status::Exited, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For the kill cases, $$ is the shell's own id, so the shell signals itself and d_code is
        // the signal number.
        ProcessResult result = platform::spawnAndWait(c.program, c.args);
        EXPECT_EQ(result.d_status, c.status);
        EXPECT_EQ(result.d_code, c.code);
        EXPECT_EQ(result.succeeded(), c.status == Status::Exited && c.code == 0);
    }
    fs::remove_all(dir);
}

TEST(ProcessTest, EachElementReachesTheChildVerbatim)
{
    const fs::path dir = scratchDir();
    const fs::path record = dir / "args";
    // Spaces, quotes, an empty string, a newline, a glob, a variable, a backslash and UTF-8 bytes
    // must all arrive unchanged, so no shell or glob expansion may happen on the way to the child.
    const std::vector<std::string> awkward = {"a b", "\"quoted\"", "", "x\ny", "*", "$HOME", "'", "\\", "\xC3\xA9"};
    // sh -c SCRIPT NAME ARGS...: the script writes $0 and every argument, each
    // followed by a NUL.
    std::vector<std::string> args = {"sh", "-c", "out=$1; shift; printf '%s\\0' \"$0\" \"$@\" > \"$out\"", "name zero",
                                     record.string()};
    args.insert(args.end(), awkward.begin(), awkward.end());
    ProcessResult result = platform::spawnAndWait("/bin/sh", args);
    ASSERT_TRUE(result.succeeded());

    // The script shifts the record path off, so the file holds $0 and the awkward elements, each
    // ended by a NUL.
    std::string expected = std::string("name zero") + '\0';
    for (const std::string& arg : awkward) expected += arg + '\0';
    EXPECT_EQ(readFile(record), expected);
    fs::remove_all(dir);
}

TEST(ProcessTest, ChildSeesTheNameItWasGiven)
{
    // /proc/self/cmdline of the child starts with args[0].
    ProcessResult result = platform::spawnAndWait(
        "/bin/sh", {"custom-name", "-c", "test \"$(tr '\\0' '\\n' < /proc/$$/cmdline | head -n 1)\" = custom-name"});
    EXPECT_EQ(result.d_status, Status::Exited);
    EXPECT_EQ(result.d_code, 0);
}

TEST(ProcessTest, ChildInheritsEnvironmentAndOutput)
{
    ASSERT_EQ(setenv("VISTREL_PLATFORM_PROBE", "two words", 1), 0);
    const fs::path dir = scratchDir();
    const fs::path captured = dir / "stdout";
    std::FILE* file = std::fopen(captured.c_str(), "w+");
    ASSERT_NE(file, nullptr);
    ProcessResult result;
    {
        std::fflush(stdout);
        FdRedirect redirect(STDOUT_FILENO, fileno(file));
        // Left in the stdio buffer: spawning must flush it before the child writes.
        std::fputs("before ", stdout);
        result = platform::spawnAndWait("/bin/sh", {"sh", "-c", "printf '%s' \"$VISTREL_PLATFORM_PROBE\""});
        std::fflush(stdout);
    }
    std::fclose(file);
    unsetenv("VISTREL_PLATFORM_PROBE");
    EXPECT_TRUE(result.succeeded());
    // "before " comes first only if the parent's buffer was flushed before the child wrote to the
    // shared descriptor.
    EXPECT_EQ(readFile(captured), "before two words");
    fs::remove_all(dir);
}

TEST(ProcessTest, LastErrorTextDescribesErrnoAndKeepsIt)
{
    // Each call must leave errno as it found it, and a number with no known text must still appear
    // as that number.
    errno = ENOENT;
    EXPECT_EQ(platform::lastErrorText(), "No such file or directory");
    EXPECT_EQ(errno, ENOENT);
    errno = EACCES;
    EXPECT_EQ(platform::lastErrorText(), "Permission denied");
    errno = 98765;
    EXPECT_NE(platform::lastErrorText().find("98765"), std::string::npos);
}

}  // namespace
