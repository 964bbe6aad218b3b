// VISTREL_ASSERT(source, expr): an internal consistency check that stays on in
// release builds. On failure it prints the source (for example "math/RTree"),
// the expression as written and the line, then aborts.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void vistrelAssertFailed(const char* source, const char* expr, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expr, source, line);
    std::fflush(stderr);
    std::abort();
}

#define VISTREL_ASSERT(source, expr) ((expr) ? static_cast<void>(0) : vistrelAssertFailed(source, #expr, __LINE__))
