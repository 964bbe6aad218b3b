// JniEnvScope: the JNIEnv of the Java call the library is serving on this
// thread, for native code reached through the command stream that must talk
// to the JVM (taking the AWT lock, say). Null outside such a call.
#pragma once

#include <jni.h>

class JniEnvScope {
public:
    explicit JniEnvScope(JNIEnv* env) : d_previous(s_current) { s_current = env; }
    ~JniEnvScope() { s_current = d_previous; }
    JniEnvScope(const JniEnvScope&) = delete;
    JniEnvScope& operator=(const JniEnvScope&) = delete;

    static JNIEnv* current() { return s_current; }

private:
    JNIEnv* d_previous;
    static thread_local JNIEnv* s_current;
};
