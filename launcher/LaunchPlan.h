#pragma once

// Everything the launcher decides before it starts the Java runtime, worked
// out from the installation directory, the machine's memory and the launcher's
// arguments. No system calls: main() feeds it and carries it out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Windows: backslashes, java.exe, ';' between class-path entries, and every
// class-path entry and application argument in double quotes, because the
// runtime's command line is the vector joined by spaces. POSIX: '/', java,
// ':' and no quotes, because each vector element reaches the runtime as is.
enum class LaunchStyle { Posix, Windows };

class LaunchPlan {
public:
    // The echo of the command line is cut to fit this many bytes, terminator
    // included.
    static constexpr std::size_t kEchoCapacity = 4096;

    static const char* mainClass();        // "vestra.Vestra"
    static const char* safeModePrompt();   // printed after the runtime ends
    static const char* fatalErrorTitle();  // of the box for an abnormal end
    static const char* fatalErrorText();

    // The executable's path cut at its last separator, which is dropped; "."
    // when there is no separator.
    static std::string installDirectory(LaunchStyle style, const std::string& executablePath);

    // Two thirds of the physical memory, in signed 32-bit arithmetic truncating
    // toward zero, as the heap has always been sized.
    static std::int32_t defaultHeapMiB(std::uint64_t physicalMiB);

    // The value of a "-mem<n>" argument: the argument must start with "-mem",
    // then optional white space, an optional sign and decimal digits; anything
    // after the digits is ignored. Nothing when that does not parse or the
    // number does not fit in 32 bits.
    static std::optional<std::int32_t> parseMemoryArgument(const std::string& argument);

    // `args` are the launcher's arguments without its own name.
    LaunchPlan(LaunchStyle style, const std::string& installDir, std::uint64_t physicalMiB,
               const std::vector<std::string>& args);

    std::int32_t heapMiB() const { return d_heapMiB; }
    const std::string& heapOption() const { return d_heapOption; }  // "-Xmx<n>m"
    const std::string& runtimePath() const { return d_runtimePath; }
    const std::vector<std::string>& runtimeArgs() const { return d_runtimeArgs; }

    // "***memory = <heap option>\n"
    std::string memoryLine() const;
    // The runtime path, then a space and each runtime argument; no newline, at
    // most kEchoCapacity - 1 bytes, never cut inside a UTF-8 sequence.
    std::string echoLine() const;
    // Whether some runtime argument contains "-DSafeMode".
    bool safeMode() const;

private:
    std::int32_t d_heapMiB = 0;
    std::string d_heapOption;
    std::string d_runtimePath;
    std::vector<std::string> d_runtimeArgs;
};
