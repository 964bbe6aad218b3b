/*
 * Windows versions of the process functions: executable path, arguments, physical memory and a
 * blocking child launch through CreateProcessW. Strings cross the wide API through widen and
 * narrow, and a failure to start or wait becomes a FailedToStart result carrying the Win32 error
 * code.
 */
#include "platform/Platform.h"
#include "platform/win32/WideText.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

namespace platform {

using win32::narrow;
using win32::widen;

std::string executablePath()
{
    // GetModuleFileName truncates silently and says so only through the
    // length it returns, so grow until the name fits.
    std::wstring buffer(MAX_PATH, L'\0');
    // A return equal to the buffer size means truncation. The buffer doubles from MAX_PATH and
    // gives up at 32768 characters with an empty result.
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        if (n < buffer.size()) return narrow(buffer.c_str(), static_cast<int>(n));
        if (buffer.size() >= 32768) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> programArguments(int argc, char** argv)
{
    int count = 0;
    // Arguments come from the wide command line with entry 0 skipped; argv is the fallback only
    // when CommandLineToArgvW fails.
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> args;
        for (int i = 1; i < count; ++i) args.push_back(narrow(wide[i]));
        LocalFree(wide);
        return args;
    }
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

std::uint64_t physicalMemoryMiB()
{
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    // GlobalMemoryStatus is the fallback when the extended call fails.
    if (GlobalMemoryStatusEx(&status)) return status.ullTotalPhys >> 20;
    MEMORYSTATUS old = {};
    old.dwLength = sizeof old;
    GlobalMemoryStatus(&old);
    return static_cast<std::uint64_t>(old.dwTotalPhys) >> 20;
}

namespace {

ProcessResult failed(DWORD error)
{
    ProcessResult result;
    result.d_status = ProcessResult::Status::FailedToStart;
    result.d_code = static_cast<int>(error);
    return result;
}

// The child gets our standard handles, whatever they are (console, pipe or
// file); a handle must be inheritable to be handed on.
HANDLE inheritable(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    if (handle && handle != INVALID_HANDLE_VALUE)
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

}  // namespace

ProcessResult spawnAndWait(const std::string& program, const std::vector<std::string>& args)
{
    std::string commandLine;
    for (const std::string& arg : args) {
        if (!commandLine.empty()) commandLine += ' ';
        commandLine += arg;
    }
    // Arguments are joined with single spaces as given; with none, the line is the program path in
    // double quotes.
    if (args.empty()) commandLine = "\"" + program + "\"";

    const std::wstring application = widen(program);
    std::wstring line = widen(commandLine);
    // An empty program is refused as file not found.
    if (application.empty()) return failed(ERROR_FILE_NOT_FOUND);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // Our standard handles go to the child, which the inherit flag TRUE passed to CreateProcessW
    // allows.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(STD_INPUT_HANDLE);
    startup.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = inheritable(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};

    std::fflush(nullptr);
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return failed(GetLastError());
    // Only the process handle is needed, so the thread handle closes at once.
    CloseHandle(process.hThread);

    DWORD code = 0;
    const bool ended =
        WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &code);
    // Read before CloseHandle so that a failed wait or exit-code query reports its own error.
    const DWORD error = GetLastError();
    CloseHandle(process.hProcess);
    if (!ended) return failed(error);

    ProcessResult result;
    // Every finished child counts as Exited, since there is no signalled state here.
    result.d_status = ProcessResult::Status::Exited;
    result.d_code = static_cast<int>(code);
    return result;
}

}  // namespace platform
