#include "platform/Platform.h"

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

}  // namespace

void messageBox(const std::string& title, const std::string& text, MessageIcon icon)
{
    // A copy, so a hook may replace itself while it runs.
    if (MessageBoxHook hook = currentHook()) {
        hook(title, text, icon);
        return;
    }
    std::fflush(stdout);
    std::string report = title + "\n" + text + "\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
}

MessageBoxHook setMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(currentHook(), std::move(hook));
}

}  // namespace platform
