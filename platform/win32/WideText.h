#pragma once

// UTF-8 <-> UTF-16 for the wide-character Win32 calls. Invalid input becomes
// U+FFFD rather than failing, so a name always reaches the system.

#include <string>

namespace platform {
namespace win32 {

std::wstring widen(const std::string& utf8);
std::string narrow(const wchar_t* utf16, int length = -1);
inline std::string narrow(const std::wstring& utf16)
{
    return narrow(utf16.c_str(), static_cast<int>(utf16.size()));
}

// The system's text for `code` (a GetLastError value), without the trailing
// line break; "Unknown error <code>" when the system has none.
std::string errorText(unsigned long code);

}  // namespace win32
}  // namespace platform
