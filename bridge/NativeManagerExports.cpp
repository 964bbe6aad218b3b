// JNI exports of morvane.io.nativexfer.NativeManager. They only check and
// unpack their arguments, call NativeManager and turn failures into Java
// exceptions; each is one guarded call (CallGuard).
#include "bridge/CallGuard.h"
#include "bridge/DirectBuffer.h"
#include "bridge/JavaExceptions.h"
#include "bridge/JniEnvScope.h"
#include "bridge/NativeManager.h"

#include <jni.h>

#include <string>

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
        // Read as UTF-16 and converted here: the JVM's modified UTF-8 would
        // let unpaired surrogates and U+0000 through.
        const jsize length = env->GetStringLength(name);
        std::u16string units(static_cast<std::size_t>(length), u'\0');
        env->GetStringRegion(name, 0, length, reinterpret_cast<jchar*>(units.data()));
        if (env->ExceptionCheck()) return;
        std::string utf8;
        std::string fault;
        if (!TransferStream::utf8FromUtf16(units.data(), units.size(), true, utf8, &fault)) {
            raise(env, kIllegalArgument,
                  "registerClassKey: the class name for key " + std::to_string(key) + " holds " + fault +
                      "; a name must be well-formed text");
            return;
        }
        NativeManager::registerClassKey(static_cast<std::uint32_t>(key), utf8.c_str());
    });
}

extern "C" JNIEXPORT void JNICALL Java_morvane_io_nativexfer_NativeManager_dispatch(JNIEnv* env, jclass, jobject in,
                                                                                    jobject out, jint commandCount,
                                                                                    jboolean lastIsPartial,
                                                                                    jint headLength, jint tailLength)
{
    guardedCallVoid(env, "dispatch", [&] {
        // A batch refused here drops the split command it would have
        // continued, as one refused inside dispatch does.
        DirectBuffer input;
        if (!input.take(env, in, false, "dispatch: the command buffer")) return NativeManager::dropPendingCommand();
        DirectBuffer output;  // none: commands that write results fail
        if (out && !output.take(env, out, true, "dispatch: the result buffer"))
            return NativeManager::dropPendingCommand();
        JniEnvScope scope(env);
        std::string error;
        if (!NativeManager::dispatch(input.bytes, input.capacity, output.bytes, output.capacity, commandCount,
                                     lastIsPartial != JNI_FALSE, headLength, tailLength, &error))
            raise(env, kIllegalArgument, error);
    });
}
