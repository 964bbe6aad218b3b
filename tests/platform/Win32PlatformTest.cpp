// The Win32 backend of the platform layer, run under Wine on this machine.

#include "platform/Platform.h"
#include "platform/Proxy.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::ProcessResult;
using Status = platform::ProcessResult::Status;

namespace {

fs::path scratchDir()
{
    // GetCurrentProcessId keeps concurrent runs apart, and the space in the name puts a space in
    // every path built on it.
    fs::path dir = fs::temp_directory_path() / ("vistrel platform " + std::to_string(GetCurrentProcessId()));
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

// Sets one of the process's standard handles for the object's life.
class StdHandleSwap {
public:
    // The saved handle comes back in the destructor; the replacement is not closed here, so the
    // caller keeps owning it.
    StdHandleSwap(DWORD which, HANDLE replacement) : d_which(which), d_saved(GetStdHandle(which))
    {
        SetStdHandle(which, replacement);
    }
    ~StdHandleSwap() { SetStdHandle(d_which, d_saved); }
    StdHandleSwap(const StdHandleSwap&) = delete;
    StdHandleSwap& operator=(const StdHandleSwap&) = delete;

private:
    DWORD d_which;
    HANDLE d_saved;
};

HANDLE openForTest(const fs::path& file, DWORD access, DWORD disposition)
{
    // bInheritHandle is TRUE so that a spawned child can inherit the handle, as it must when the
    // handle is the standard output; both sharing modes let other opens of the same file go ahead
    // while it is open.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileW(file.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Win32PlatformTest, ExecutablePathNamesThisProgram)
{
    const std::string path = platform::executablePath();
    ASSERT_GT(path.size(), 3u);
    // A drive path such as "C:\x" has ":\" at index 1, and more than three characters rules out
    // the bare root; u8path reads the result as UTF-8 before comparing it with the build's
    // VISTREL_TEST_PROGRAM.
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    EXPECT_TRUE(fs::equivalent(fs::u8path(path), fs::path(VISTREL_TEST_PROGRAM))) << path;
}

TEST(Win32PlatformTest, PhysicalMemoryIsTheHostKernelsTotal)
{
    // Under Wine drive Z: is the host's root.
    std::ifstream meminfo("Z:\\proc\\meminfo");
    std::string key, unit;
    std::uint64_t kib = 0;
    while (meminfo >> key >> kib >> unit)
        if (key == "MemTotal:") break;
    // The parse is the same as on POSIX: the key, the number in KiB and the unit, divided down to
    // whole MiB.
    ASSERT_EQ(key, "MemTotal:");
    EXPECT_EQ(platform::physicalMemoryMiB(), kib / 1024);
}

TEST(Win32PlatformTest, ResultTellsExitCodeAndFailureToStart)
{
    const fs::path dir = scratchDir();
    const fs::path notProgram = dir / "not a program.exe";
    std::ofstream(notProgram) << "plain text\n";
    // The probe exits with the code named in VISTREL_FAKE_JAVA_EXIT, which each case sets before
    // spawning.
    const std::string probe = VISTREL_PROBE;

    const struct {
        const char* name;
        std::string program;
        const char* exitAs;
        Status status;
        int code;  // -1: any non-zero system error
    } cases[] = {
        {"exit 0", probe, "0", Status::Exited, 0},
        {"exit 3", probe, "3", Status::Exited, 3},
        {"exit 255", probe, "255", Status::Exited, 255},
        {"exit code with the top bit set", probe, "-1", Status::Exited, -1},
        {"no such program", (dir / "missing.exe").string(), "0", Status::FailedToStart, ERROR_FILE_NOT_FOUND},
        {"empty path", "", "0", Status::FailedToStart, ERROR_FILE_NOT_FOUND},
        {"not a program", notProgram.string(), "0", Status::FailedToStart, -1},
        {"a directory", dir.string(), "0", Status::FailedToStart, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetEnvironmentVariableA("VISTREL_FAKE_JAVA_EXIT", c.exitAs);
        ProcessResult result = platform::spawnAndWait(c.program, {"probe"});
        // The "-1" case asks for exit code 0xFFFFFFFF, which must come back as -1, so d_code holds
        // the 32-bit code as a signed int.
        EXPECT_EQ(result.d_status, c.status);
        // For a plain-text .exe and a directory, only a non-zero system error is required, since
        // the exact code is left to the system.
        if (c.status == Status::FailedToStart && c.code == -1)
            EXPECT_NE(result.d_code, 0);
        else
            EXPECT_EQ(result.d_code, c.code);
        EXPECT_EQ(result.succeeded(), c.status == Status::Exited && c.code == 0);
    }
    // A null value removes the variable again.
    SetEnvironmentVariableA("VISTREL_FAKE_JAVA_EXIT", nullptr);
    fs::remove_all(dir);
}

TEST(Win32PlatformTest, ElementsAreJoinedBySpacesWithoutQuoting)
{
    const fs::path dir = scratchDir();
    const fs::path record = dir / "record";
    // The probe records its own path, a NUL, its command line and another NUL, which is why only
    // the part after the first NUL is compared.
    SetEnvironmentVariableW(L"VISTREL_FAKE_JAVA_RECORD", record.wstring().c_str());
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {"plain", {"java.exe", "-a", "b"}, "java.exe -a b"},
        {"spaces and quotes stay as written",
         {"java.exe", "two words", "\"quoted\"", "back\\slash\\"},
         "java.exe two words \"quoted\" back\\slash\\"},
        {"empty elements still take their space", {"java.exe", "", "x"}, "java.exe  x"},
        {"no vector: the program's path, quoted", {}, "\"" + std::string(VISTREL_PROBE) + "\""},
        {"utf-8 reaches the child as the same text", {"java.exe", "\xC3\xA9t\xC3\xA9"}, "java.exe \xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the record first means a stale file from an earlier case cannot pass.
        fs::remove(record);
        // Elements are joined with one space each, so an empty element leaves two spaces in a row.
        // With no vector, the line is only the program path in quotes, and UTF-8 elements must
        // arrive as the same text.
        ProcessResult result = platform::spawnAndWait(VISTREL_PROBE, c.args);
        ASSERT_TRUE(result.succeeded());
        const std::string recorded = readFile(record);
        const std::size_t pathEnd = recorded.find('\0');
        ASSERT_NE(pathEnd, std::string::npos);
        EXPECT_EQ(recorded.substr(pathEnd + 1), c.line + '\0');
    }
    SetEnvironmentVariableW(L"VISTREL_FAKE_JAVA_RECORD", nullptr);
    fs::remove_all(dir);
}

TEST(Win32PlatformTest, ChildWritesToTheSameStandardOutput)
{
    const fs::path dir = scratchDir();
    const fs::path captured = dir / "stdout";
    HANDLE file = openForTest(captured, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    {
        StdHandleSwap swap(STD_OUTPUT_HANDLE, file);
        // The child inherits the swapped standard output handle, so its line, ended by CR LF,
        // lands in the file.
        ASSERT_TRUE(platform::spawnAndWait(VISTREL_PROBE, {"probe"}).succeeded());
    }
    CloseHandle(file);
    EXPECT_EQ(readFile(captured), "fake java ran\r\n");
    fs::remove_all(dir);
}

TEST(Win32PlatformTest, ConsoleKeyFromRedirectedInputIsOneByteAtATime)
{
    const fs::path dir = scratchDir();
    const fs::path input = dir / "keys";
    std::ofstream(input, std::ios::binary) << "k\n";
    HANDLE file = openForTest(input, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::vector<int> keys;
    {
        StdHandleSwap swap(STD_INPUT_HANDLE, file);
        for (int i = 0; i < 3; ++i) keys.push_back(platform::readConsoleKey());
    }
    CloseHandle(file);
    // With the input redirected to a file holding "k\n", each call returns one byte, and -1 once
    // the file is exhausted.
    EXPECT_EQ(keys, (std::vector<int>{'k', '\n', -1}));
    fs::remove_all(dir);
}

TEST(Win32PlatformTest, LastErrorTextIsTheSystemsLineAndKeepsTheError)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    const std::string notFound = platform::lastErrorText();
    // Reading the text must not overwrite the thread's last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    SetLastError(ERROR_ACCESS_DENIED);
    const std::string denied = platform::lastErrorText();
    for (const std::string& text : {notFound, denied}) {
        ASSERT_FALSE(text.empty());
        // The system's text must come without its trailing line break.
        EXPECT_NE(text.back(), '\n');
        EXPECT_NE(text.back(), '\r');
    }
    EXPECT_NE(notFound, denied);
    // 0x2FFFFFFF is 805306367 in decimal; with no system text, the result names the code in
    // decimal.
    SetLastError(0x2FFFFFFF);
    EXPECT_EQ(platform::lastErrorText(), "Unknown error 805306367");
}

TEST(Win32PlatformTest, MessageBoxHookReplacesTheBoxUntilRestored)
{
    std::vector<std::string> shown;
    platform::MessageBoxHook previous = platform::setMessageBoxHook(
        [&shown](const std::string& title, const std::string& text, platform::MessageIcon icon) {
            shown.push_back(title + "|" + text + "|" + std::to_string(static_cast<int>(icon)));
        });
    EXPECT_FALSE(previous);
    platform::messageBox("Error", "SetPixelFormat failed.", platform::MessageIcon::Error);
    platform::messageBox("Note", "", platform::MessageIcon::Information);
    // Passing nullptr removes the hook and returns it, leaving none for later tests.
    platform::MessageBoxHook mine = platform::setMessageBoxHook(nullptr);
    EXPECT_TRUE(mine);
    // Each entry is the title, the text and the icon as an int; the expectations give Error as 0
    // and Information as 2.
    EXPECT_EQ(shown, (std::vector<std::string>{"Error|SetPixelFormat failed.|0", "Note||2"}));
}

TEST(Win32PlatformTest, OnlyRegularFilesOpen)
{
    const fs::path dir = scratchDir();
    const fs::path file = dir / "picture.png";
    std::ofstream(file, std::ios::binary) << "old contents";

    std::FILE* read = platform::openRegularFile(file.string(), platform::FileAccess::Read);
    ASSERT_NE(read, nullptr);
    char buffer[16] = {};
    // The file holds "old contents", 12 bytes, though 16 are asked for.
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, read), 12u);
    std::fclose(read);

    std::FILE* write = platform::openRegularFile(file.string(), platform::FileAccess::Write);
    ASSERT_NE(write, nullptr);
    std::fputs("new", write);
    std::fclose(write);
    // Opening for writing truncates, so only "new" remains.
    EXPECT_EQ(readFile(file), "new");

    const fs::path made = dir / "made.png";
    std::FILE* fresh = platform::openRegularFile(made.string(), platform::FileAccess::Write);
    ASSERT_NE(fresh, nullptr);
    std::fclose(fresh);
    // Writing creates a file that does not exist yet.
    EXPECT_TRUE(fs::exists(made));

    // Reading refuses a directory, the NUL device, a missing file and an empty path, and writing
    // refuses a directory.
    for (const std::string& refused : {dir.string(), std::string("NUL"), (dir / "missing.png").string(), std::string()})
        EXPECT_EQ(platform::openRegularFile(refused, platform::FileAccess::Read), nullptr) << refused;
    EXPECT_EQ(platform::openRegularFile(dir.string(), platform::FileAccess::Write), nullptr);
    fs::remove_all(dir);
}

// The user's Internet settings as Windows keeps them, written for the test
// and removed after it.
class InternetSettings {
public:
    // Both the plain values and the Connections record live under this key of HKEY_CURRENT_USER.
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

    // Clearing on construction and on destruction means each test starts without proxy values and
    // leaves none; the key itself stays.
    InternetSettings() { clear(); }
    ~InternetSettings() { clear(); }

    // The manual proxy and bypass list, as the settings dialog stores them.
    void set(const std::string& proxy, const std::string& bypass)
    {
        HKEY key = nullptr;
        // ASSERT_EQ in a void member returns from set on failure, leaving the later values
        // unwritten.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD enable = 1;
        RegSetValueExW(key, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable), sizeof enable);
        setString(key, L"ProxyServer", proxy);
        setString(key, L"ProxyOverride", bypass);
        RegCloseKey(key);

        // The connection record: version, counter, flags (direct | manual
        // proxy), then the proxy, the bypass list and the script address,
        // each a length and its bytes.
        std::string record;
        // u32 copies the four bytes of v in the machine's byte order.
        auto u32 = [&record](std::uint32_t v) { record.append(reinterpret_cast<const char*>(&v), 4); };
        auto text = [&](const std::string& s) {
            u32(static_cast<std::uint32_t>(s.size()));
            record += s;
        };
        u32(0x46);
        u32(1);
        u32(0x1 | 0x2);
        text(proxy);
        text(bypass);
        text("");
        record.append(32, '\0');
        HKEY connections = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kKey) + L"\\Connections").c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &connections, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(connections, L"DefaultConnectionSettings", 0, REG_BINARY,
                       reinterpret_cast<const BYTE*>(record.data()), static_cast<DWORD>(record.size()));
        RegCloseKey(connections);
    }

private:
    // Each byte becomes one wchar_t, which keeps ASCII text as written; the size counts the
    // terminating null.
    static void setString(HKEY key, const wchar_t* name, const std::string& value)
    {
        const std::wstring wide(value.begin(), value.end());
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                       static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    }

    static void clear()
    {
        HKEY key = nullptr;
        // With no key there is nothing to clear.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
        for (const wchar_t* name : {L"ProxyEnable", L"ProxyServer", L"ProxyOverride"}) RegDeleteValueW(key, name);
        // Deleting the Connections subkey drops the binary record that set writes.
        RegDeleteKeyW(key, L"Connections");
        RegCloseKey(key);
    }
};

TEST(Win32PlatformTest, ProxySettingsComeFromTheUsersInternetSettings)
{
    const struct {
        const char* name;
        std::string proxy;
        std::string bypass;
    } cases[] = {
        {"one proxy for everything", "proxy.example:8080", "<local>"},
        {"per-protocol list, whole", "http=web.example:3128;https=secure.example:8443;ftp=files.example:21", ""},
    };
    // One InternetSettings serves both cases; each set overwrites the values of the case before.
    InternetSettings settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.set(c.proxy, c.bypass);
        platform::ProxySettings got;
        ASSERT_TRUE(platform::userProxySettings(&got));
        // got.proxy must equal the stored string byte for byte, per-protocol list included.
        EXPECT_EQ(got.proxy, c.proxy);
        EXPECT_EQ(got.bypass, c.bypass);
    }
}

TEST(Win32PlatformTest, NoProxyConfiguredLeavesTheProxyEmpty)
{
    InternetSettings none;
    platform::ProxySettings got;
    got.proxy = "left over";
    got.bypass = "left over";
    // With nothing configured the call still succeeds, and both fields are emptied rather than
    // left holding old text.
    ASSERT_TRUE(platform::userProxySettings(&got));
    EXPECT_EQ(got.proxy, "");
    EXPECT_EQ(got.bypass, "");
}

}  // namespace
