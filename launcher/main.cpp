// The program the user starts: runs the Java runtime installed beside it and
// reports when the application ends abnormally. Always exits with 0.

#include "launcher/LaunchPlan.h"
#include "platform/Platform.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
#ifdef _WIN32
    const LaunchStyle style = LaunchStyle::Windows;
#else
    const LaunchStyle style = LaunchStyle::Posix;
#endif
    const std::vector<std::string> args = platform::programArguments(argc, argv);

    const LaunchPlan plan(style, LaunchPlan::installDirectory(style, platform::executablePath()),
                          platform::physicalMemoryMiB(), args);

    std::fputs(plan.memoryLine().c_str(), stdout);
    std::fputs(plan.echoLine().c_str(), stdout);
    std::fflush(stdout);

    const platform::ProcessResult result = platform::spawnAndWait(plan.runtimePath(), plan.runtimeArgs());
    if (!result.succeeded())
        platform::messageBox(LaunchPlan::fatalErrorTitle(), LaunchPlan::fatalErrorText(), platform::MessageIcon::Error);

    if (plan.safeMode()) {
        std::fputs(LaunchPlan::safeModePrompt(), stdout);
        std::fflush(stdout);
        platform::readConsoleKey();
    }
    return 0;
}
