// Runs the built launcher.exe (under Wine on this machine) from an
// installation directory whose path contains a space, with a stand-in
// jre\bin\java.exe that records the command line it receives. The fatal-error
// box is the system's own: a watcher reads it and presses OK.

#include "RunProgram.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

// The title FindWindowW looks for in BoxWatcher::watch, which spells the same string out in wide
// characters.
const char* const kBoxTitle = "Vestra: Fatal Error";
// Has no trailing newline, because it is compared with the box's longest label rather than with a
// stream.
const char* const kBoxText = "Vestra has encountered an unknown error and must shut down.\n"
                             "\n"
                             "Please contact Morvane technical support by e-mail at support@morvane.example.\n"
                             "\n"
                             "You may have a compatibility issue with your display adapter.\n"
                             "Starting Vestra in Safe Mode may improve stability.  Ensure that\n"
                             "the latest OpenGL video drivers are installed for your system.";
// The C runtime writes "\n" to a file as "\r\n".
const char* const kPrompt = "[Safe Mode] Press any key to continue... \r\n";

// Measures first with a null buffer to get the UTF-8 byte count, then converts into a string of
// that size. Empty input returns early, since a zero length cannot be measured.
std::string narrow(const std::wstring& text)
{
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string windowText(HWND window)
{
    // One extra slot for the terminator. The resize keeps only the characters GetWindowTextW
    // actually copied, so the terminator is dropped.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

// Watches, while it lives, for boxes titled kBoxTitle: keeps the longest
// text of each box's labels and presses OK.
class BoxWatcher {
public:
    // d_thread is declared after d_stop and d_texts. Members are built in declaration order, so
    // both exist before watch() starts running on the new thread.
    BoxWatcher() : d_thread([this] { watch(); }) {}
    ~BoxWatcher() { stop(); }

    // Stops watching; the texts of the boxes seen, in order.
    std::vector<std::string> stop()
    {
        // d_texts is read only after the join, so the watcher thread no longer writes it. The
        // destructor's second call finds the thread not joinable and only copies the texts.
        d_stop = true;
        if (d_thread.joinable()) d_thread.join();
        return d_texts;
    }

private:
    void watch()
    {
        // The box stays on screen until the posted click is handled, so polling would find the
        // same window again. Each handle is recorded and dismissed once.
        std::set<HWND> handled;
        while (!d_stop) {
            // Polls every 20 ms for a top-level window with that exact title.
            HWND box = FindWindowW(nullptr, L"Vestra: Fatal Error");
            if (box && handled.insert(box).second) {
                std::string text;
                // Visits every child window of the box. The label holding the message is taken to
                // be the one with the longest text, since the OK button's text is shorter.
                EnumChildWindows(
                    box,
                    [](HWND child, LPARAM found) -> BOOL {
                        std::string label = windowText(child);
                        auto* best = reinterpret_cast<std::string*>(found);
                        if (label.size() > best->size()) *best = label;
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&text));
                d_texts.push_back(text);
                // Posting a WM_COMMAND with IDOK acts as pressing OK without waiting for the box
                // to handle it, so the launcher can go on while the watcher keeps polling.
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            }
            Sleep(20);
        }
    }

    // Atomic because the test thread writes it while the watcher thread reads it.
    std::atomic<bool> d_stop{false};
    std::vector<std::string> d_texts;
    std::thread d_thread;
};

// Two thirds of the machine's memory. Under Wine drive Z: is the host's
// root, so the host kernel's own figure can be read.
std::int64_t expectedDefaultHeap()
{
    std::ifstream meminfo("Z:\\proc\\meminfo");
    std::string key, unit;
    std::int64_t kib = 0;
    // Returns as soon as the MemTotal line is found. Otherwise the code falls through to the
    // system's own figure.
    while (meminfo >> key >> kib >> unit)
        if (key == "MemTotal:") return (2 * (kib / 1024)) / 3;
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    GlobalMemoryStatusEx(&status);
    // Shifting by 20 turns bytes into MiB. For example, 17179869184 bytes gives 16384 MiB, and 2 ×
    // 16384 / 3 = 10922.
    return (2 * static_cast<std::int64_t>(status.ullTotalPhys >> 20)) / 3;
}

// Here the record holds two NUL-terminated entries: the executed path and the whole command line
// as one string.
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

class LauncherWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // make_preferred turns separators into backslashes, so install.string() matches paths the
        // expected line joins with "\\". Unlike the POSIX suite, the path is not made canonical.
        const fs::path root = fs::absolute(fs::path(VISTREL_E2E_ROOT)).make_preferred();
        fs::remove_all(root);
        // Both installations get the launcher, but only the first gets jre\bin\java.exe.
        for (const char* dir : {"Vestra install", "no runtime"}) {
            fs::create_directories(root / dir);
            fs::copy_file(VISTREL_LAUNCHER, root / dir / "launcher.exe");
        }
        fs::create_directories(root / "Vestra install" / "jre" / "bin");
        fs::copy_file(VISTREL_FAKE_JAVA, root / "Vestra install" / "jre" / "bin" / "java.exe");
        s_root = root;
    }

    // The command line the runtime must receive: the vector joined by spaces.
    static std::string expectedLine(const fs::path& install, std::int64_t heapMiB, const Args& runtimeTail,
                                    const Args& appArgs)
    {
        // Each class-path entry is wrapped in double quotes and entries are joined by ';'. For dir
        // C:\V i, the first entry is "C:\V i\vestra.jar".
        const std::string dir = install.string();
        std::string classPath;
        for (const char* jar : {"vestra.jar", "vecmath.jar", "javolution.jar", "jscience.jar", "dxf-image.jar",
                                "jeuclid-core-2.9.8.jar", "commons-logging-1.1.jar"})
            classPath += std::string(classPath.empty() ? "" : ";") + "\"" + dir + "\\" + jar + "\"";
        std::string line = "java.exe -classpath " + classPath + " -Djava.library.path=\"" + dir + "\\lib\" -Xmx" +
                           std::to_string(heapMiB) + "m -Dsun.java2d.noddraw=true";
        // Runtime options are appended unquoted, while each application argument is wrapped in
        // quotes, so an argument a b appears as "a b".
        for (const std::string& arg : runtimeTail) line += " " + arg;
        line += " vestra.Vestra";
        for (const std::string& arg : appArgs) line += " \"" + arg + "\"";
        return line;
    }

    static fs::path s_root;
};

fs::path LauncherWindowsTest::s_root;

struct Case {
    const char* name;
    Args args;
    std::string input;  // the launcher's standard input
    // Passed to the runtime as decimal text; -1 becomes "-1".
    int exitCode;       // of the stand-in runtime
    std::optional<std::int64_t> heapMiB;
    Args runtimeTail;
    Args appArgs;  // as the application receives them, before quoting
    bool box;
    bool prompt;
};

TEST_F(LauncherWindowsTest, RunsTheRuntimeAndReportsAbnormalEnds)
{
    const Case cases[] = {
        {"no arguments", {}, "", 0, {}, {}, {}, false, false},
        {"model, heap, safe mode, a key waiting",
         {"my model file.fds", "-mem2048", "-vmargs", "-DSafeMode"},
         "k",
         0,
         2048,
         {"-DSafeMode"},
         {"my model file.fds"},
         false,
         true},
        {"two -mem before the split",
         {"-mem1000", "a b", "-mem1500"},
         "",
         0,
         1500,
         {},
         {"-mem1000", "a b"},
         false,
         false},
        {"-mem after the split",
         {"x", "-vmargs", "-mem512", "-Dfoo=bar"},
         "",
         0,
         512,
         {"-mem512", "-Dfoo=bar"},
         {"x"},
         false,
         false},
        {"arguments in UTF-8 stay whole",
         {"mod\xC3\xA8le \xE2\x82\xAC.fds"},
         "",
         0,
         {},
         {},
         {"mod\xC3\xA8le \xE2\x82\xAC.fds"},
         false,
         false},
        {"non-zero exit code", {"model.fds"}, "", 3, {}, {}, {"model.fds"}, true, false},
        {"exit code -1", {}, "", -1, {}, {}, {}, true, false},
        {"abnormal end in safe mode: box, then prompt",
         {"-vmargs", "-DSafeMode"},
         "\n",
         1,
         {},
         {"-DSafeMode"},
         {},
         true,
         true},
    };
    const fs::path install = s_root / "Vestra install";
    const fs::path runtime = install / "jre" / "bin" / "java.exe";
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path record = s_root / ("record " + std::to_string(index++));
        // Created before the run so any box shown during it is dismissed and recorded. stop()
        // returns the texts once the run has ended.
        BoxWatcher watcher;
        RunResult run = runProgram(
            (install / "launcher.exe").string(), c.args, c.input,
            {{"VISTREL_FAKE_JAVA_RECORD", record.string()}, {"VISTREL_FAKE_JAVA_EXIT", std::to_string(c.exitCode)}});
        const std::vector<std::string> boxes = watcher.stop();
        ASSERT_TRUE(run.started);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0);

        const std::int64_t heap = c.heapMiB ? *c.heapMiB : expectedDefaultHeap();
        const std::string line = expectedLine(install, heap, c.runtimeTail, c.appArgs);
        const std::vector<std::string> received = readRecord(record);
        // Exactly two entries, the path and the command line. Anything else means the runtime did
        // not run or recorded something unexpected.
        ASSERT_EQ(received.size(), 2u) << "the runtime did not run";
        EXPECT_EQ(received[0], runtime.string());
        EXPECT_EQ(received[1], line);

        // Lines end in "\r\n". The echo is the runtime path, a space and the command line,
        // followed directly by the runtime's own output.
        EXPECT_EQ(run.out, "***memory = -Xmx" + std::to_string(heap) + "m\r\n" + runtime.string() + " " + line +
                               "fake java ran\r\n" + (c.prompt ? kPrompt : ""));
        EXPECT_EQ(boxes, c.box ? std::vector<std::string>{kBoxText} : std::vector<std::string>{});
    }
}

TEST_F(LauncherWindowsTest, MissingRuntimeIsReportedInTheBoxAndStillExitsWithZero)
{
    const fs::path dir = s_root / "no runtime";
    BoxWatcher watcher;
    RunResult run = runProgram((dir / "launcher.exe").string(), {"model.fds", "-vmargs", "-DSafeMode"}, "");
    const std::vector<std::string> boxes = watcher.stop();
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    const std::int64_t heap = expectedDefaultHeap();
    EXPECT_EQ(run.out, "***memory = -Xmx" + std::to_string(heap) + "m\r\n" +
                           (dir / "jre" / "bin" / "java.exe").string() + " " +
                           expectedLine(dir, heap, {"-DSafeMode"}, {"model.fds"}) + kPrompt);
    EXPECT_EQ(boxes, std::vector<std::string>{kBoxText});
}

// Thirty arguments of 200 characters each add 30 × 203 = 6090 characters, counting quotes and
// separators, so the line is over 4096. The runtime must receive it whole, while the echo is cut
// to its first 4095 bytes and gets no line break of its own.
TEST_F(LauncherWindowsTest, EchoStopsAt4095BytesWhileTheRuntimeGetsEverything)
{
    const fs::path install = s_root / "Vestra install";
    const fs::path record = s_root / "record long";
    const Args longArgs(30, std::string(200, 'm'));
    RunResult run = runProgram((install / "launcher.exe").string(), longArgs, "",
                               {{"VISTREL_FAKE_JAVA_RECORD", record.string()}, {"VISTREL_FAKE_JAVA_EXIT", "0"}});
    ASSERT_FALSE(run.timedOut);
    const std::string line = expectedLine(install, expectedDefaultHeap(), {}, longArgs);
    // Guards the premise: the expected line must really exceed the echo's limit for the truncation
    // to be tested.
    ASSERT_GT(line.size(), 4096u);
    const std::vector<std::string> received = readRecord(record);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], line);

    const std::string memory = "***memory = -Xmx" + std::to_string(expectedDefaultHeap()) + "m\r\n";
    const std::string full = (install / "jre" / "bin" / "java.exe").string() + " " + line;
    // The runtime's output follows the cut-off echo directly, with nothing between them.
    EXPECT_EQ(run.out, memory + full.substr(0, 4095) + "fake java ran\r\n");
}

}  // namespace
