#include "platform/Platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::FILE* openRegularFile(const std::string& path, FileAccess access)
{
    if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
    // O_NONBLOCK: opening a FIFO would otherwise wait for its other end.
    const int flags = (access == FileAccess::Read ? O_RDONLY : O_WRONLY | O_CREAT) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    struct stat status;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // Emptied only now that it is known to be a regular file.
    if (!regular || (access == FileAccess::Write && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return nullptr;
    }
    const int mode = ::fcntl(fd, F_GETFL);
    if (mode != -1) ::fcntl(fd, F_SETFL, mode & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, access == FileAccess::Read ? "rb" : "wb");
    if (!file) ::close(fd);
    return file;
}

}  // namespace platform
