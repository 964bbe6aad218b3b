#include "platform/Platform.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <cstdio>
#include <utility>

namespace platform {

namespace {

// Set from one thread at a time, like the rest of the process state.
MessageBoxHook& currentHook()
{
    static MessageBoxHook hook;
    return hook;
}

UINT iconFlag(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return MB_ICONERROR;
    case MessageIcon::Warning:
        return MB_ICONWARNING;
    case MessageIcon::Information:
        break;
    }
    return MB_ICONINFORMATION;
}

}  // namespace

void messageBox(const std::string& title, const std::string& text, MessageIcon icon)
{
    // A copy, so a hook may replace itself while it runs.
    if (MessageBoxHook hook = currentHook()) {
        hook(title, text, icon);
        return;
    }
    std::fflush(stdout);
    MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(title).c_str(), MB_OK | iconFlag(icon));
}

MessageBoxHook setMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(currentHook(), std::move(hook));
}

}  // namespace platform
