// runProgram for Windows: the program gets its arguments quoted by the rules
// its C runtime parses them with, standard streams from temporary files, and
// the test's environment with the changes given.

#include "RunProgram.h"

#include <windows.h>

#include <map>

namespace {

// Converts UTF-8 to UTF-16 in two passes. The first call, given no buffer, returns how many wide
// characters are needed, and the second writes into a string of exactly that size. Empty text
// returns at once, so the converter is never handed a length of zero.
std::wstring widen(const std::string& text)
{
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// One argument as the C runtime splits command lines: in quotes, with the
// backslashes before a quote (and before the closing quote) doubled.
std::wstring quote(const std::wstring& arg)
{
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are only counted until the next character shows what they mean. Before a
        // quote, n of them become 2n + 1: n doubled, plus one to escape the quote. Elsewhere they
        // stay n, so a\"b comes out as a\\\"b.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

// Returns an inheritable, delete-on-close temporary file holding content, rewound so the child
// reads it as stdin from its first byte. If the open fails, INVALID_HANDLE_VALUE comes back and
// nothing is written.
HANDLE scratchFile(const std::string& content)
{
    wchar_t dir[MAX_PATH], name[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"vrp", 0, name);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return file;
    DWORD written = 0;
    if (!content.empty()) WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    return file;
}

// Rewinds first because the child's inherited handle shares this file position, and its writes
// left that position at the end. The loop stops on a read error or on a zero-byte read.
std::string readAll(HANDLE file)
{
    std::string text;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    return text;
}

}  // namespace

RunResult runProgram(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                     const std::vector<std::pair<std::string, std::string>>& env, int timeoutSeconds)
{
    RunResult result;
    HANDLE in = scratchFile(input), out = scratchFile(""), err = scratchFile("");
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) return result;

    // Names compare without case, as Windows does.
    std::map<std::wstring, std::wstring> variables;
    // Entries are NUL-terminated and the block ends with an empty one. Searching for '=' from
    // index 1 keeps a leading '=' as part of the name.
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (wchar_t* e = block; *e; e += wcslen(e) + 1) {
            std::wstring entry = e;
            const std::size_t eq = entry.find(L'=', 1);
            if (eq == std::wstring::npos) continue;
            variables[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        FreeEnvironmentStringsW(block);
    }
    // The map compares names case-sensitively, so each override first removes every name that
    // differs only in case. Overriding PATH thus drops an inherited Path instead of passing both,
    // and a name given twice keeps its later value.
    for (const auto& [name, value] : env) {
        const std::wstring wide = widen(name);
        for (auto it = variables.begin(); it != variables.end();)
            it = _wcsicmp(it->first.c_str(), wide.c_str()) == 0 ? variables.erase(it) : std::next(it);
        variables[wide] = widen(value);
    }
    std::wstring block;
    for (const auto& [name, value] : variables) block += name + L"=" + value + L'\0';
    block += L'\0';

    std::wstring line = quote(widen(path));
    for (const std::string& arg : args) line += L" " + quote(widen(arg));

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    // Inheritance (TRUE) hands over the three scratch files, and CREATE_UNICODE_ENVIRONMENT
    // matches the wide block.
    if (CreateProcessW(widen(path).c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       block.data(), nullptr, &startup, &process)) {
        result.started = true;
        CloseHandle(process.hThread);
        // Anything but a normal finish, a failed wait included, counts as a timeout. The process
        // is killed with code 1 and waited on, so it has stopped writing before the files are
        // read.
        if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000) != WAIT_OBJECT_0) {
            result.timedOut = true;
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, INFINITE);
        } else {
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            result.exited = true;
            result.exitCode = static_cast<int>(code);
        }
        CloseHandle(process.hProcess);
    }
    // The files are read even if the process never started, which gives empty strings. Closing the
    // handles deletes the files.
    result.out = readAll(out);
    result.err = readAll(err);
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    return result;
}
