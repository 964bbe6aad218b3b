// Stands in for the Java runtime in the end-to-end tests. Records the path it
// was started from and every argument it received (each followed by a NUL) in
// the file named by VISTREL_FAKE_JAVA_RECORD, prints one line, and ends as
// VISTREL_FAKE_JAVA_EXIT says: a number is the exit code, "signal:<n>" raises
// signal n.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (const char* record = std::getenv("VISTREL_FAKE_JAVA_RECORD")) {
        if (std::FILE* file = std::fopen(record, "wb")) {
            char self[4096];
            ssize_t n = readlink("/proc/self/exe", self, sizeof self);
            std::fwrite(self, 1, n > 0 ? static_cast<size_t>(n) : 0, file);
            std::fputc('\0', file);
            for (int i = 0; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, file);
            std::fclose(file);
        }
    }
    std::fputs("fake java ran\n", stdout);
    std::fflush(stdout);

    const char* how = std::getenv("VISTREL_FAKE_JAVA_EXIT");
    if (!how) return 0;
    if (std::strncmp(how, "signal:", 7) == 0) {
        std::signal(std::atoi(how + 7), SIG_DFL);
        std::raise(std::atoi(how + 7));
        return 99;
    }
    return std::atoi(how);
}
