/*
 * Converts between UTF-8 std::string and UTF-16 wide text for Win32 calls, and turns a
 * GetLastError code into UTF-8 text. Each conversion calls the system converter twice: first with
 * no buffer to learn the output length, then into a string of exactly that size. Empty or
 * unconvertible input gives an empty string.
 */
#include "platform/win32/WideText.h"

#include <windows.h>

namespace platform {
namespace win32 {

std::wstring widen(const std::string& utf8)
{
    if (utf8.empty()) return {};
    // Because the length is given, the converter writes no terminating null, and the result holds
    // only the converted characters.
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
    return wide;
}

std::string narrow(const wchar_t* utf16, int length)
{
    if (!utf16) return {};
    // A negative length means a null-terminated string, so narrow(p) converts everything up to the
    // first null.
    if (length < 0) length = static_cast<int>(wcslen(utf16));
    if (length == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16, length, text.data(), n, nullptr, nullptr);
    return text;
}

std::string errorText(unsigned long code)
{
    wchar_t* buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD n = FormatMessageW(flags, nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                   reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = n ? narrow(buffer, static_cast<int>(n)) : std::string();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) text = "Unknown error " + std::to_string(code);
    return text;
}

}  // namespace win32
}  // namespace platform
