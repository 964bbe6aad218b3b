/*
 * Turns the thread's last Win32 error into text without changing that error code.
 */
#include "platform/Platform.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace platform {

std::string lastErrorText()
{
    const DWORD error = GetLastError();
    std::string text = win32::errorText(error);
    SetLastError(error);
    return text;
}

}  // namespace platform
