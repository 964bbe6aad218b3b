// Runs the built launcher from an installation directory whose path contains a
// space, with a stand-in Java runtime that records what it receives.

#include "RunProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

// The exact standard-error text expected when the runtime ends abnormally or cannot be started.
// Each case compares run.err against all of it, so a change to any character fails the tests.
const char* const kBoxReport = "Vestra: Fatal Error\n"
                               "Vestra has encountered an unknown error and must shut down.\n"
                               "\n"
                               "Please contact Morvane technical support by e-mail at support@morvane.example.\n"
                               "\n"
                               "You may have a compatibility issue with your display adapter.\n"
                               "Starting Vestra in Safe Mode may improve stability.  Ensure that\n"
                               "the latest OpenGL video drivers are installed for your system.\n";

// Expected after the runtime returns whenever -DSafeMode reaches it. This holds even when standard
// input is empty, as in the case "safe mode with standard input at its end". The trailing newline
// is part of the expected output.
const char* const kPrompt = "[Safe Mode] Press any key to continue... \n";

// Two thirds of the machine's memory, from the kernel's own report.
std::int64_t expectedDefaultHeap()
{
    // If the file cannot be opened, no triple is read, kib stays 0 and the expected heap is 0.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::int64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit)
        if (key == "MemTotal:") break;
    // Converts kB to MiB with integer division before taking two thirds. For example, 16000000 kB
    // gives 15625 MiB, and 2 × 15625 / 3 = 10416.
    return (2 * (kib / 1024)) / 3;
}

// Splits the record on NUL bytes. Bytes after the last NUL are dropped, and a missing file gives
// an empty vector, which the tests read as "the runtime did not run". Entry 0 is the path that was
// executed, and the rest is the argument vector, starting with "java".
std::vector<std::string> readRecord(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Creates the parent directories, overwrites any earlier copy and sets mode 755, so the copy is
// executable whatever the source's mode was.
void installCopy(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
}

class LauncherEndToEndTest : public ::testing::Test {
protected:
    // Builds the tree once for the whole suite. It makes an installation with a space in its name
    // and the recording runtime under jre/bin, a second installation with no jre, and a symbolic
    // link to the first launcher in another directory.
    static void SetUpTestSuite()
    {
        const fs::path root = VISTREL_E2E_ROOT;
        // Clears any earlier tree first, because create_symlink throws if the link already exists.
        fs::remove_all(root);
        installCopy(VISTREL_LAUNCHER, root / "Vestra install" / "launcher");
        installCopy(VISTREL_FAKE_JAVA, root / "Vestra install" / "jre" / "bin" / "java");
        installCopy(VISTREL_LAUNCHER, root / "no runtime" / "launcher");
        fs::create_directories(root / "elsewhere");
        fs::create_symlink(root / "Vestra install" / "launcher", root / "elsewhere" / "link to launcher");
        // canonical resolves links in the root itself, so expected paths compare equal to the
        // resolved paths the launcher passes on.
        s_root = fs::canonical(root);
        s_install = s_root / "Vestra install";
    }

    // The vector the runtime must receive for the given heap and arguments.
    static Args expectedVector(const fs::path& install, std::int64_t heapMiB, const Args& runtimeTail,
                               const Args& appArgs)
    {
        // The installation path is joined without quoting. For "/r/V i" the class path is "/r/V
        // i/vestra.jar:/r/V i/vecmath.jar:…", with ':' between entries and none before the first.
        const std::string dir = install.string();
        std::string classPath;
        for (const char* jar : {"vestra.jar", "vecmath.jar", "javolution.jar", "jscience.jar", "dxf-image.jar",
                                "jeuclid-core-2.9.8.jar", "commons-logging-1.1.jar"})
            classPath += (classPath.empty() ? "" : ":") + dir + "/" + jar;
        Args v = {"java",
                  "-classpath",
                  classPath,
                  "-Djava.library.path=" + dir + "/lib",
                  "-Xmx" + std::to_string(heapMiB) + "m",
                  "-Dsun.java2d.noddraw=true"};
        // Runtime options given after -vmargs follow the fixed options and come before the main
        // class. Application arguments come after the main class.
        v.insert(v.end(), runtimeTail.begin(), runtimeTail.end());
        v.push_back("vestra.Vestra");
        v.insert(v.end(), appArgs.begin(), appArgs.end());
        return v;
    }

    // Runtime path, then each element after a single space, with no quoting and no line break. The
    // expected output puts the runtime's own "fake java ran\n" directly after it.
    static std::string echoOf(const fs::path& runtime, const Args& vector)
    {
        std::string echo = runtime.string();
        for (const std::string& arg : vector) echo += " " + arg;
        return echo;
    }

    // Set by SetUpTestSuite and shared by every test in the suite.
    static fs::path s_root;
    static fs::path s_install;
};

fs::path LauncherEndToEndTest::s_root;
fs::path LauncherEndToEndTest::s_install;

struct Case {
    const char* name;
    Args args;
    std::string input;                    // the launcher's standard input
    // Either an exit status such as "3" or "signal:15", passed to the runtime through its
    // environment.
    std::string exitAs;                   // VISTREL_FAKE_JAVA_EXIT
    std::optional<std::int64_t> heapMiB;  // default heap when empty
    Args runtimeTail;
    Args appArgs;
    // Whether standard error must hold kBoxReport.
    bool box;
    // Whether kPrompt must end standard output.
    bool prompt;
};

TEST_F(LauncherEndToEndTest, RunsTheRuntimeAndReportsAbnormalEnds)
{
    // -vmargs splits application arguments from runtime options. Before the split, only the last
    // -mem sets the heap and is removed, so in "two -mem before the split" -mem1000 stays an
    // application argument and the heap is 1500. After the split, -mem512 both sets the heap and
    // is still passed to the runtime.
    const Case cases[] = {
        {"no arguments", {}, "", "0", {}, {}, {}, false, false},
        {"model, heap, safe mode, a key waiting",
         {"my \"model\" file.fds", "-mem2048", "-vmargs", "-DSafeMode"},
         "k",
         "0",
         2048,
         {"-DSafeMode"},
         {"my \"model\" file.fds"},
         false,
         true},
        {"safe mode with standard input at its end",
         {"-vmargs", "-DSafeMode"},
         "",
         "0",
         {},
         {"-DSafeMode"},
         {},
         false,
         true},
        {"two -mem before the split",
         {"-mem1000", "a b", "-mem1500"},
         "",
         "0",
         1500,
         {},
         {"-mem1000", "a b"},
         false,
         false},
        {"-mem after the split",
         {"x", "-vmargs", "-mem512", "-Dfoo=bar baz"},
         "",
         "0",
         512,
         {"-mem512", "-Dfoo=bar baz"},
         {"x"},
         false,
         false},
        {"arguments reach the runtime verbatim",
         {"", "line1\nline2", "*", "$HOME", "\xC3\xBCn\xC3\xAF"},
         "",
         "0",
         {},
         {},
         {"", "line1\nline2", "*", "$HOME", "\xC3\xBCn\xC3\xAF"},
         false,
         false},
        {"non-zero exit code", {"model.fds"}, "", "3", {}, {}, {"model.fds"}, true, false},
        {"exit code 255", {}, "", "255", {}, {}, {}, true, false},
        {"ended by a signal", {}, "", "signal:15", {}, {}, {}, true, false},
        {"abnormal end in safe mode: box, then prompt",
         {"-vmargs", "-DSafeMode"},
         "\n",
         "1",
         {},
         {"-DSafeMode"},
         {},
         true,
         true},
    };
    const fs::path runtime = s_install / "jre" / "bin" / "java";
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate record per case, so a case whose runtime never ran cannot pass by reading the
        // previous case's record.
        const fs::path record = s_root / ("record " + std::to_string(index++));
        RunResult run =
            runProgram((s_install / "launcher").string(), c.args, c.input,
                       {{"VISTREL_FAKE_JAVA_RECORD", record.string()}, {"VISTREL_FAKE_JAVA_EXIT", c.exitAs}});
        ASSERT_TRUE(run.started);
        ASSERT_FALSE(run.timedOut);
        ASSERT_TRUE(run.exited) << "signal " << run.signal;
        // The launcher itself must exit with 0 in every case, including runtime exit codes 3 and
        // 255 and a signal. Abnormal ends show only in the text on standard error.
        EXPECT_EQ(run.exitCode, 0);

        const std::int64_t heap = c.heapMiB ? *c.heapMiB : expectedDefaultHeap();
        const Args vector = expectedVector(s_install, heap, c.runtimeTail, c.appArgs);
        std::vector<std::string> received = readRecord(record);
        ASSERT_FALSE(received.empty()) << "the runtime did not run";
        // Compared as paths, so the check is on the executed file's path.
        EXPECT_EQ(fs::path(received.front()), runtime);
        EXPECT_EQ(Args(received.begin() + 1, received.end()), vector);

        // The order is the memory line, then the echo, then the runtime's output, then the prompt.
        // This shows the echo is written before the runtime starts and the prompt after it
        // returns.
        EXPECT_EQ(run.out, "***memory = -Xmx" + std::to_string(heap) + "m\n" + echoOf(runtime, vector) +
                               "fake java ran\n" + (c.prompt ? kPrompt : ""));
        EXPECT_EQ(run.err, c.box ? kBoxReport : "");
    }
}

// The "no runtime" installation has no jre. The launcher still prints the memory line, the echo
// and the prompt, writes the full report to standard error and exits with 0. "fake java ran" is
// absent because nothing ran.
TEST_F(LauncherEndToEndTest, MissingRuntimeIsReportedAndStillExitsWithZero)
{
    const fs::path dir = s_root / "no runtime";
    RunResult run = runProgram((dir / "launcher").string(), {"model.fds", "-vmargs", "-DSafeMode"}, "");
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    const std::int64_t heap = expectedDefaultHeap();
    const Args vector = expectedVector(dir, heap, {"-DSafeMode"}, {"model.fds"});
    EXPECT_EQ(run.out, "***memory = -Xmx" + std::to_string(heap) + "m\n" +
                           echoOf(dir / "jre" / "bin" / "java", vector) + kPrompt);
    EXPECT_EQ(run.err, kBoxReport);
}

// Started through a link in another directory, yet the runtime path and class path must point into
// s_install. This shows the launcher follows the link to find its installation.
TEST_F(LauncherEndToEndTest, InstallationDirectoryIsFoundThroughSymbolicLinks)
{
    const fs::path record = s_root / "record via link";
    RunResult run = runProgram((s_root / "elsewhere" / "link to launcher").string(), {}, "",
                               {{"VISTREL_FAKE_JAVA_RECORD", record.string()}});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> received = readRecord(record);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(fs::path(received.front()), s_install / "jre" / "bin" / "java");
    EXPECT_EQ(Args(received.begin() + 1, received.end()), expectedVector(s_install, expectedDefaultHeap(), {}, {}));
    EXPECT_EQ(run.err, "");
}

}  // namespace
