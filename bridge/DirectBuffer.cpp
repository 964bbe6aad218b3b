#include "bridge/DirectBuffer.h"

#include "bridge/JavaExceptions.h"

#include <atomic>

using namespace java_exceptions;

namespace {

// Buffer.isReadOnly; JNI has no question of its own for it. Looked up on
// first use and kept: java.nio.Buffer is never unloaded.
jmethodID isReadOnlyMethod(JNIEnv* env)
{
    static std::atomic<jmethodID> s_method{nullptr};
    jmethodID method = s_method.load();
    if (!method) {
        jclass buffer = env->FindClass("java/nio/Buffer");
        if (!buffer) return nullptr;
        method = env->GetMethodID(buffer, "isReadOnly", "()Z");
        env->DeleteLocalRef(buffer);
        s_method.store(method);
    }
    return method;
}

}  // namespace

bool DirectBuffer::take(JNIEnv* env, jobject buffer, bool writable, const std::string& what)
{
    if (!buffer) {
        raise(env, kNullPointer, what + " is null");
        return false;
    }
    void* address = env->GetDirectBufferAddress(buffer);
    const jlong size = env->GetDirectBufferCapacity(buffer);
    if (!address || size < 0) {
        raise(env, kIllegalArgument, what + " is not a direct buffer");
        return false;
    }
    if (writable) {
        // A read-only view, or a read-only file mapping, whose pages would
        // fault under the first write.
        jmethodID isReadOnly = isReadOnlyMethod(env);
        if (!isReadOnly) return false;  // the lookup left its exception pending
        const bool readOnly = env->CallBooleanMethod(buffer, isReadOnly) != JNI_FALSE;
        if (env->ExceptionCheck()) return false;
        if (readOnly) {
            raise(env, kIllegalArgument, what + " is read-only");
            return false;
        }
    }
    bytes = static_cast<std::uint8_t*>(address);
    capacity = static_cast<std::size_t>(size);
    return true;
}
