// Raising Java exceptions from native code, and the guard that keeps C++
// exceptions from crossing JNI.
#pragma once

#include <jni.h>

#include <exception>
#include <new>
#include <string>

namespace java_exceptions {

constexpr const char* kIllegalArgument = "java/lang/IllegalArgumentException";
constexpr const char* kIllegalState = "java/lang/IllegalStateException";
constexpr const char* kNullPointer = "java/lang/NullPointerException";
constexpr const char* kOutOfMemory = "java/lang/OutOfMemoryError";

// Raises `className` with the message unless an exception is already pending.
void raise(JNIEnv* env, const char* className, const std::string& message);

// Runs `body`; a C++ exception it lets out becomes a Java exception whose
// message starts with `where`, and `fallback` is returned.
template <class R, class F> R guard(JNIEnv* env, const char* where, R fallback, F&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        raise(env, kOutOfMemory, std::string(where) + ": out of native memory");
    } catch (const std::exception& e) {
        raise(env, kIllegalState, std::string(where) + ": " + e.what());
    } catch (...) {
        raise(env, kIllegalState, std::string(where) + ": unexpected native error");
    }
    return fallback;
}

template <class F> void guardVoid(JNIEnv* env, const char* where, F&& body) noexcept
{
    guard(env, where, 0, [&] {
        body();
        return 0;
    });
}

}  // namespace java_exceptions
