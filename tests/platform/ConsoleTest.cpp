/*
 * Checks platform::readConsoleKey with standard input on a pipe and on a pseudo-terminal.
 * keysFromPipe fills and closes a pipe, points standard input at it through FdRedirect and
 * collects a fixed number of reads. readKeyOnTerminal forks a child that reads from the slave side
 * of a PseudoTerminal. It waits until the slave's ECHO flag drops, then types one key on the
 * master side. It then checks the child's exit status, what the master read back, and that ECHO,
 * ICANON and ISIG are as they were before.
 */
#include "platform/Platform.h"
#include "FdRedirect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs readConsoleKey with standard input on a pipe holding `input`.
std::vector<int> keysFromPipe(const std::string& input, int reads)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    // The whole input is written and the write end closed before any read, so a read past the data
    // meets end of input instead of blocking; the inputs are small enough to fit in the pipe
    // buffer.
    EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fds[1]);
    std::vector<int> keys;
    {
        // The redirect ends with this block, so standard input is put back before fds[0] is
        // closed.
        FdRedirect redirect(STDIN_FILENO, fds[0]);
        for (int i = 0; i < reads; ++i) keys.push_back(platform::readConsoleKey());
    }
    close(fds[0]);
    return keys;
}

// Each case reads once more than its byte count, so the last read must give -1; "\xFF" must give
// 255, not -1, so bytes come back unsigned.
TEST(ConsoleTest, WithoutTerminalReadsOneByteAndStopsAtEndOfInput)
{
    const struct {
        std::string input;
        std::vector<int> keys;
    } cases[] = {
        {"", {-1, -1}},
        {"k", {'k', -1}},
        {"xy", {'x', 'y', -1}},
        {"\n", {'\n', -1}},
        {std::string("\0", 1), {0, -1}},
        {"\xFF", {255, -1}},
    };
    for (const auto& c : cases) EXPECT_EQ(keysFromPipe(c.input, static_cast<int>(c.keys.size())), c.keys);
}

class PseudoTerminal {
public:
    PseudoTerminal()
    {
        // On any failed step the constructor returns early and leaves -1 behind, which ok()
        // reports; O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
        d_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (d_master < 0 || grantpt(d_master) != 0 || unlockpt(d_master) != 0) return;
        d_slave = open(ptsname(d_master), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal()
    {
        if (d_slave >= 0) close(d_slave);
        if (d_master >= 0) close(d_master);
    }
    bool ok() const { return d_master >= 0 && d_slave >= 0; }
    int master() const { return d_master; }
    int slave() const { return d_slave; }

    tcflag_t localFlags() const
    {
        termios t{};
        // If tcgetattr fails, t stays zeroed and the flags read as 0.
        tcgetattr(d_slave, &t);
        return t.c_lflag;
    }

    // What the terminal sent back to its user, waiting at most `ms`.
    std::string output(int ms) const
    {
        std::string text;
        pollfd p{d_master, POLLIN, 0};
        // Each poll waits up to ms afresh, so the loop ends at the first quiet gap of ms, at end
        // of file or on a read error.
        while (poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
            char buffer[256];
            ssize_t n = read(d_master, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

private:
    int d_master = -1;
    int d_slave = -1;
};

// A child reads one key with the terminal as its standard input and exits
// with the key; the test types `key` once echo is off.
void readKeyOnTerminal(char key, int& exitCode, std::string& echoed, tcflag_t& flagsAfter)
{
    PseudoTerminal tty;
    ASSERT_TRUE(tty.ok());
    const tcflag_t before = tty.localFlags();
    // A fresh terminal must start with echo and line mode on, or the checks below would prove
    // nothing.
    ASSERT_TRUE(before & ECHO);
    ASSERT_TRUE(before & ICANON);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(tty.slave(), STDIN_FILENO);
        // Only the low 8 bits of an exit status reach the parent, hence the mask; _exit skips the
        // test framework's exit handlers in the child.
        _exit(platform::readConsoleKey() & 0xFF);
    }
    // The key is typed only once the child has switched echo off, or the terminal could echo it
    // before the mode change; the wait gives up after ten seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((tty.localFlags() & ECHO) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(tty.localFlags() & ECHO) << "echo was not switched off";
    EXPECT_FALSE(tty.localFlags() & ICANON) << "still waits for a whole line";
    ASSERT_EQ(write(tty.master(), &key, 1), 1);

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the key ended the reader";
    exitCode = WEXITSTATUS(status);
    echoed = tty.output(100);
    flagsAfter = tty.localFlags();
    EXPECT_EQ(flagsAfter & (ECHO | ICANON | ISIG), before & (ECHO | ICANON | ISIG)) << "terminal not restored";
}

TEST(ConsoleTest, OnATerminalWaitsForOneKeyWithoutEcho)
{
    // Ctrl-C counts as a key: it must neither kill the reader nor leave the
    // terminal without echo.
    for (char key : {'k', ' ', '\x03'}) {
        SCOPED_TRACE(static_cast<int>(key));
        int exitCode = -1;
        std::string echoed;
        tcflag_t flags = 0;
        readKeyOnTerminal(key, exitCode, echoed, flags);
        EXPECT_EQ(exitCode, static_cast<unsigned char>(key));
        EXPECT_EQ(echoed, "") << "the key was echoed";
    }
}

}  // namespace
