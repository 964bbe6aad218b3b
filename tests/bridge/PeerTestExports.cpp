// Java-callable wrappers around the library's plain getPeer/setPeer exports,
// for the Java tests (class morvane.io.nativexfer.PeerAccess in the test jar).
#include <jni.h>

extern "C" void setPeer(JNIEnv* env, jobject obj, jlong peer);
extern "C" jlong getPeer(JNIEnv* env, jobject obj);

extern "C" JNIEXPORT void JNICALL Java_morvane_io_nativexfer_PeerAccess_set(JNIEnv* env, jclass, jobject obj,
                                                                            jlong peer)
{
    setPeer(env, obj, peer);
}

extern "C" JNIEXPORT jlong JNICALL Java_morvane_io_nativexfer_PeerAccess_get(JNIEnv* env, jclass, jobject obj)
{
    return getPeer(env, obj);
}
