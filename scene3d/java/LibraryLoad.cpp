// The library's JNI entry point. What it needs from Java it reads here,
// once, so that no later call runs Java code that a program could hook to
// call back into the library in the middle of that call.
#include "platform/AwtLock.h"

#include <jni.h>

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK) return JNI_ERR;
    platform::AwtLock::prepare(env);
    return JNI_VERSION_1_8;
}
