// getPeer / setPeer: plain exported helpers (not Java native methods) that
// read and write the long field "d_peerObj" of a Java object.
#include "bridge/JavaExceptions.h"

#include <jni.h>

namespace {
// The field of the object's class, or null with a Java exception pending.
jfieldID peerField(JNIEnv* env, jobject obj, const char* where)
{
    if (!env) return nullptr;
    if (!obj) {
        java_exceptions::raise(env, java_exceptions::kNullPointer, std::string(where) + ": the object is null");
        return nullptr;
    }
    jclass cls = env->GetObjectClass(obj);
    jfieldID field = env->GetFieldID(cls, "d_peerObj", "J");  // NoSuchFieldError pending when absent
    env->DeleteLocalRef(cls);
    return field;
}
}  // namespace

extern "C" JNIEXPORT void JNICALL setPeer(JNIEnv* env, jobject obj, jlong peer)
{
    if (jfieldID field = peerField(env, obj, "setPeer")) env->SetLongField(obj, field, peer);
}

extern "C" JNIEXPORT jlong JNICALL getPeer(JNIEnv* env, jobject obj)
{
    jfieldID field = peerField(env, obj, "getPeer");
    return field ? env->GetLongField(obj, field) : 0;
}
