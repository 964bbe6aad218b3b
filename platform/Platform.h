#pragma once

// Process-level operating-system services. Strings are UTF-8; nothing here
// exposes a system type, so every backend implements the same declarations.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Full path of the running program's executable file; empty when the system
// cannot tell.
std::string executablePath();

// The program's arguments after its own name, in UTF-8. POSIX: argv as
// given. Windows: read from the wide command line instead, which keeps the
// characters that the ANSI code page of argv cannot hold.
std::vector<std::string> programArguments(int argc, char** argv);

// Total physical memory of the machine in MiB (bytes / 2^20, truncated);
// 0 when the system cannot tell.
std::uint64_t physicalMemoryMiB();

// How a spawned program ended.
struct ProcessResult {
    enum class Status {
        Exited,        // d_code is the exit code
        Signalled,     // d_code is the number of the signal that ended it
        FailedToStart  // d_code is the system error number (errno here)
    };

    Status d_status = Status::FailedToStart;
    int d_code = 0;

    // True only for a program that ran and exited with code 0.
    bool succeeded() const { return d_status == Status::Exited && d_code == 0; }
};

// Starts `program` with the argument vector `args` (args[0] is the name the
// program sees for itself) and waits for it to end. The child inherits the
// console and the environment; standard streams are flushed first.
// POSIX: each element reaches the child as one argument, verbatim.
// Windows: the elements are joined by single spaces into the command line with
// no further quoting, so the caller quotes whatever must stay one argument.
ProcessResult spawnAndWait(const std::string& program, const std::vector<std::string>& args);

// Waits for one key on the console and returns it without echoing it (the
// byte read, 0..255). When standard input is not a terminal it reads one byte
// instead, and returns -1 at end of input or on error rather than waiting.
int readConsoleKey();

enum class MessageIcon { Error, Warning, Information };

using MessageBoxHook = std::function<void(const std::string& title, const std::string& text, MessageIcon icon)>;

// Shows a modal message box with no owner window. POSIX has no such box: the
// title and the text go to standard error. When a hook is installed it is
// called instead of either.
void messageBox(const std::string& title, const std::string& text, MessageIcon icon);

// Installs `hook` (an empty function restores the system box) and returns the
// hook it replaces, so callers can put it back.
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);

// The system's text for the last error of the calling thread.
std::string lastErrorText();

enum class FileAccess { Read, Write };

// Opens a regular file as a binary C stream: to read, or to write (made when
// missing, emptied when it exists). Opening never waits, and the kind of file
// is checked on what was opened, not on the name, so a pipe or a device named
// in place of a file, or swapped in for one, is refused without stalling the
// caller. Null when `path` cannot be opened or is no regular file.
std::FILE* openRegularFile(const std::string& path, FileAccess access);

}  // namespace platform
