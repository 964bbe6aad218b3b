// The memory of a direct byte buffer that Java passes in.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct DirectBuffer {
    std::uint8_t* bytes = nullptr;
    std::size_t capacity = 0;

    // Takes `buffer`'s memory. Raises NullPointerException for null, and
    // IllegalArgumentException for a heap buffer or, when the library is to
    // write into it, a read-only one; false then. `what` starts the message
    // ("dispatch: the result buffer").
    bool take(JNIEnv* env, jobject buffer, bool writable, const std::string& what);
};
