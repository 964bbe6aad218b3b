// Stands in for jre\bin\java.exe in the Windows end-to-end tests. Records
// the path it was started from and its command line exactly as it arrived
// (each followed by a NUL, UTF-8) in the file named by
// VISTREL_FAKE_JAVA_RECORD, prints one line, and exits with the code in
// VISTREL_FAKE_JAVA_EXIT (0 without it).

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string utf8(const wchar_t* text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string out(static_cast<std::size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

int main()
{
    if (const char* record = std::getenv("VISTREL_FAKE_JAVA_RECORD")) {
        if (std::FILE* file = std::fopen(record, "wb")) {
            wchar_t self[32768];
            const DWORD n = GetModuleFileNameW(nullptr, self, 32768);
            self[n < 32768 ? n : 0] = L'\0';
            const std::string path = utf8(self);
            const std::string line = utf8(GetCommandLineW());
            std::fwrite(path.c_str(), 1, path.size() + 1, file);
            std::fwrite(line.c_str(), 1, line.size() + 1, file);
            std::fclose(file);
        }
    }
    std::fputs("fake java ran\n", stdout);
    std::fflush(stdout);
    const char* code = std::getenv("VISTREL_FAKE_JAVA_EXIT");
    return code ? std::atoi(code) : 0;
}
