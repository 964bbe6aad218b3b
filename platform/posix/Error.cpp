#include "platform/Platform.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// strerror_r comes in a GNU and an XSI form; these overloads accept either.
[[maybe_unused]] std::string errorText(const char* text, const char*)
{
    return text ? text : "";
}
[[maybe_unused]] std::string errorText(int rc, const char* buffer)
{
    return rc == 0 ? buffer : "";
}

}  // namespace

std::string lastErrorText()
{
    int error = errno;
    char buffer[256] = {};
    std::string text = errorText(strerror_r(error, buffer, sizeof buffer), buffer);
    if (text.empty()) text = "Unknown error " + std::to_string(error);
    errno = error;
    return text;
}

}  // namespace platform
