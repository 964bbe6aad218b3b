/*
 * Works out the Java runtime's path and argument vector from the install directory, the physical
 * memory and the launcher's arguments. The constructor does all the work once; memoryLine,
 * echoLine, safeMode and the accessors only read the fields it fills. The static helpers supply
 * fixed texts, split the executable path and parse "-mem" arguments.
 */
#include "launcher/LaunchPlan.h"

#include <cctype>
#include <limits>

namespace {

// Class-path entries in the order the application expects them.
const char* const kJars[] = {
    "vestra.jar",
    "vecmath.jar",
    "javolution.jar",
    "jscience.jar",
    "dxf-image.jar",
    "jeuclid-core-2.9.8.jar",
    "commons-logging-1.1.jar",
};

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

}  // namespace

const char* LaunchPlan::mainClass()
{
    return "vestra.Vestra";
}

const char* LaunchPlan::safeModePrompt()
{
    return "[Safe Mode] Press any key to continue... \n";
}

const char* LaunchPlan::fatalErrorTitle()
{
    return "Vestra: Fatal Error";
}

const char* LaunchPlan::fatalErrorText()
{
    return "Vestra has encountered an unknown error and must shut down.\n"
           "\n"
           "Please contact Morvane technical support by e-mail at support@morvane.example.\n"
           "\n"
           "You may have a compatibility issue with your display adapter.\n"
           "Starting Vestra in Safe Mode may improve stability.  Ensure that\n"
           "the latest OpenGL video drivers are installed for your system.";
}

std::string LaunchPlan::installDirectory(LaunchStyle style, const std::string& executablePath)
{
    // The separator follows the style, so a '/' in a Windows path is not treated as a cut point.
    std::size_t cut = executablePath.rfind(style == LaunchStyle::Windows ? '\\' : '/');
    if (cut == std::string::npos) return ".";
    return executablePath.substr(0, cut);
}

std::int32_t LaunchPlan::defaultHeapMiB(std::uint64_t physicalMiB)
{
    // Wrap like the 32-bit int it has always been held in, without the
    // undefined behaviour of a signed overflow.
    std::uint32_t doubled = static_cast<std::uint32_t>(physicalMiB) * 2u;
    // Example: 4096 MiB doubles to 8192, giving 2730. At 1,500,000,000 MiB the doubled
    // 3,000,000,000 wraps to -1,294,967,296, giving -431,655,765.
    return static_cast<std::int32_t>(doubled) / 3;
}

std::optional<std::int32_t> LaunchPlan::parseMemoryArgument(const std::string& argument)
{
    static const std::string prefix = "-mem";
    // An argument shorter than the prefix compares unequal, so it also returns nothing.
    if (argument.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::size_t i = prefix.size();
    while (i < argument.size() && std::isspace(static_cast<unsigned char>(argument[i]))) ++i;
    bool negative = false;
    if (i < argument.size() && (argument[i] == '+' || argument[i] == '-')) negative = argument[i++] == '-';
    if (i >= argument.size() || !std::isdigit(static_cast<unsigned char>(argument[i]))) return std::nullopt;

    // The negative limit is one larger, so "-mem-2147483648" parses to the 32-bit minimum.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::int64_t(std::numeric_limits<std::int32_t>::max());
    std::int64_t value = 0;
    for (; i < argument.size() && std::isdigit(static_cast<unsigned char>(argument[i])); ++i) {
        value = value * 10 + (argument[i] - '0');
        // Checking after each digit keeps value within 64 bits however many digits follow.
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

LaunchPlan::LaunchPlan(LaunchStyle style, const std::string& installDir, std::uint64_t physicalMiB,
                       const std::vector<std::string>& args)
    : d_heapMiB(defaultHeapMiB(physicalMiB))
{
    const bool windows = style == LaunchStyle::Windows;
    const std::string sep = windows ? "\\" : "/";

    // Example: installDir "C:\App" gives "C:\App\jre\bin\java.exe".
    d_runtimePath = installDir + sep + "jre" + sep + "bin" + sep + (windows ? "java.exe" : "java");

    std::string classPath;
    for (const char* jar : kJars) {
        std::string entry = installDir + sep + jar;
        if (!classPath.empty()) classPath += windows ? ";" : ":";
        classPath += windows ? quoted(entry) : entry;
    }
    std::string libraryDir = installDir + sep + "lib";
    std::string libraryPath = "-Djava.library.path=" + (windows ? quoted(libraryDir) : libraryDir);

    // Substring scans: the last parsable "-mem" sets the heap, the last argument
    // containing "-mem" is withheld from the application, and the last one
    // containing "-vmargs" splits application from runtime arguments.
    const std::size_t none = args.size();
    std::size_t memoryIndex = none;
    std::size_t split = none;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A substring match, so an argument such as "x-memory" still becomes memoryIndex and is
        // withheld, while leaving the heap unchanged.
        if (contains(args[i], "-mem")) {
            memoryIndex = i;
            if (std::optional<std::int32_t> mib = parseMemoryArgument(args[i])) d_heapMiB = *mib;
        }
        if (contains(args[i], "-vmargs")) split = i;
    }
    // Built after the scan, so the last parsable "-mem" value is the one used.
    d_heapOption = "-Xmx" + std::to_string(d_heapMiB) + "m";

    d_runtimeArgs.reserve(args.size() + 7);
    d_runtimeArgs.push_back(windows ? "java.exe" : "java");
    d_runtimeArgs.push_back("-classpath");
    d_runtimeArgs.push_back(classPath);
    d_runtimeArgs.push_back(libraryPath);
    d_runtimeArgs.push_back(d_heapOption);
    d_runtimeArgs.push_back("-Dsun.java2d.noddraw=true");
    // Arguments after the split go to the runtime before the main class, unquoted; the "-vmargs"
    // argument itself reaches neither side.
    for (std::size_t i = split == none ? none : split + 1; i < args.size(); ++i) d_runtimeArgs.push_back(args[i]);
    d_runtimeArgs.push_back(mainClass());
    // Example: {"a", "-mem512", "-vmargs", "-DSafeMode"} yields java, -classpath, the class path,
    // the library path, -Xmx512m, -Dsun.java2d.noddraw=true, -DSafeMode, vestra.Vestra, a.
    for (std::size_t i = 0; i < split; ++i) {
        if (i == memoryIndex) continue;
        d_runtimeArgs.push_back(windows ? quoted(args[i]) : args[i]);
    }
}

std::string LaunchPlan::memoryLine() const
{
    return "***memory = " + d_heapOption + "\n";
}

std::string LaunchPlan::echoLine() const
{
    std::string echo = d_runtimePath;
    for (const std::string& arg : d_runtimeArgs) {
        echo += ' ';
        echo += arg;
        // Stops appending once the capacity is reached; the cut below trims the excess.
        if (echo.size() >= kEchoCapacity) break;
    }
    if (echo.size() > kEchoCapacity - 1) {
        std::size_t cut = kEchoCapacity - 1;
        // Step back over continuation bytes so no character is split.
        while (cut > 0 && (static_cast<unsigned char>(echo[cut]) & 0xC0) == 0x80) --cut;
        echo.resize(cut);
    }
    return echo;
}

bool LaunchPlan::safeMode() const
{
    // Scans application arguments as well, which on Windows carry quotes; a substring test still
    // finds the flag inside them.
    for (const std::string& arg : d_runtimeArgs)
        if (contains(arg, "-DSafeMode")) return true;
    return false;
}
