#include "bridge/JavaExceptions.h"

namespace java_exceptions {

void raise(JNIEnv* env, const char* className, const std::string& message)
{
    if (!env || env->ExceptionCheck()) return;
    jclass cls = env->FindClass(className);
    if (!cls) return;  // FindClass left its own exception pending
    env->ThrowNew(cls, message.c_str());
    env->DeleteLocalRef(cls);
}

}  // namespace java_exceptions
