// JNI exports of morvane.io.nativexfer.NativeManager. They only check and
// unpack their arguments, call NativeManager and turn failures into Java
// exceptions; each is one guarded call (CallGuard).
#include "bridge/CallGuard.h"
#include "bridge/JavaExceptions.h"
#include "bridge/JniEnvScope.h"
#include "bridge/NativeManager.h"

#include <jni.h>

using namespace java_exceptions;

thread_local JNIEnv* JniEnvScope::s_current = nullptr;

extern "C" JNIEXPORT void JNICALL Java_morvane_io_nativexfer_NativeManager_registerClassKey(JNIEnv* env, jclass,
                                                                                          jstring name, jint key)
{
    guardedCallVoid(env, "registerClassKey", [&] {
        if (!name) {
            raise(env, kNullPointer, "registerClassKey: the class name is null");
            return;
        }
        const char* bytes = env->GetStringUTFChars(name, nullptr);
        if (!bytes) return;  // OutOfMemoryError is pending
        NativeManager::registerClassKey(static_cast<std::uint32_t>(key), bytes);
        env->ReleaseStringUTFChars(name, bytes);
    });
}

extern "C" JNIEXPORT void JNICALL Java_morvane_io_nativexfer_NativeManager_dispatch(JNIEnv* env, jclass, jobject in,
                                                                                  jobject out, jint commandCount,
                                                                                  jboolean lastIsPartial,
                                                                                  jint headLength, jint tailLength)
{
    guardedCallVoid(env, "dispatch", [&] {
        if (!in) {
            raise(env, kNullPointer, "dispatch: the command buffer is null");
            return;
        }
        auto* inBytes = static_cast<const std::uint8_t*>(env->GetDirectBufferAddress(in));
        jlong inCapacity = env->GetDirectBufferCapacity(in);
        if (!inBytes || inCapacity < 0) {
            raise(env, kIllegalArgument, "dispatch: the command buffer is not a direct buffer");
            return;
        }
        std::uint8_t* outBytes = nullptr;
        jlong outCapacity = 0;
        if (out) {
            outBytes = static_cast<std::uint8_t*>(env->GetDirectBufferAddress(out));
            outCapacity = env->GetDirectBufferCapacity(out);
            if (!outBytes || outCapacity < 0) {
                raise(env, kIllegalArgument, "dispatch: the result buffer is not a direct buffer");
                return;
            }
        }
        JniEnvScope scope(env);
        std::string error;
        if (!NativeManager::dispatch(inBytes, static_cast<std::size_t>(inCapacity), outBytes,
                                     static_cast<std::size_t>(outCapacity), commandCount, lastIsPartial != JNI_FALSE,
                                     headLength, tailLength, &error))
            raise(env, kIllegalArgument, error);
    });
}
