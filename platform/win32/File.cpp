#include "platform/Platform.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace platform {

std::FILE* openRegularFile(const std::string& path, FileAccess access)
{
    if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
    const bool read = access == FileAccess::Read;
    // A directory cannot be opened this way at all; pipes and devices can,
    // and are told apart by the type of the handle.
    HANDLE file =
        CreateFileW(win32::widen(path).c_str(), read ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, read ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    const bool regular = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
                         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // Emptied only now that it is known to be a regular file.
    if (!regular || (!read && !SetEndOfFile(file))) {
        CloseHandle(file);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), (read ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, read ? "rb" : "wb");
    if (!stream) _close(fd);
    return stream;
}

}  // namespace platform
