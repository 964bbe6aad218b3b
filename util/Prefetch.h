// VISTREL_PREFETCH(address): asks for the cache line holding address ahead of
// its use; does nothing where the compiler offers no such hint.
// VISTREL_FORCE_INLINE: for small helpers made only of prefetches. GCC sees
// such a helper as a function without effects and drops calls to it unless
// it is inlined before that analysis.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define VISTREL_PREFETCH(address) __builtin_prefetch(address)
#define VISTREL_FORCE_INLINE __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#include <xmmintrin.h>
#define VISTREL_PREFETCH(address) _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0)
#define VISTREL_FORCE_INLINE __forceinline
#else
#define VISTREL_PREFETCH(address) static_cast<void>(0)
#define VISTREL_FORCE_INLINE inline
#endif
