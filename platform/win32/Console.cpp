#include "platform/Platform.h"

#include <windows.h>

namespace platform {

namespace {

int readOneByte(HANDLE input)
{
    unsigned char byte = 0;
    DWORD got = 0;
    if (!ReadFile(input, &byte, 1, &got, nullptr) || got != 1) return -1;
    return byte;
}

}  // namespace

int readConsoleKey()
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!input || input == INVALID_HANDLE_VALUE) return -1;
    DWORD saved = 0;
    if (!GetConsoleMode(input, &saved)) return readOneByte(input);

    // One key at a time, unechoed; Ctrl-C arrives as a key so the mode is
    // always put back.
    SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT));
    char key = 0;
    DWORD got = 0;
    const BOOL ok = ReadConsoleA(input, &key, 1, &got, nullptr);
    SetConsoleMode(input, saved);
    return ok && got == 1 ? static_cast<unsigned char>(key) : -1;
}

}  // namespace platform
