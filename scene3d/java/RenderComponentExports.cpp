// JNI exports of morvane.scene3d.nativebuffered.RenderComponent; the work is
// done by the RenderComponent class. Each is one guarded call (CallGuard).
#include "bridge/CallGuard.h"
#include "bridge/JavaExceptions.h"
#include "scene3d/java/RenderComponent.h"

#include <jni.h>

#include <cstdint>

using namespace java_exceptions;

// The static_casts keep the bit pattern of Java's signed ints, so -1 arrives as the id 4294967295.
// The bool result returns to Java as 0 or 1.
extern "C" JNIEXPORT jint JNICALL Java_morvane_scene3d_nativebuffered_RenderComponent_initResources(JNIEnv* env,
                                                                                                    jobject component,
                                                                                                    jint windowId,
                                                                                                    jint shareId)
{
    // The lambda captures env and the arguments by reference and does the work inside guardedCall.
    // jint(0) is the value guardedCall is given to return in its place, the same 0 a failed call
    // returns.
    return guardedCall(env, "initResources", jint(0), [&] {
        return jint(RenderComponent::initResources(env, component, static_cast<std::uint32_t>(windowId),
                                                   static_cast<std::uint32_t>(shareId)));
    });
}

// The Java receiver is unused; the window is found by its id alone.
extern "C" JNIEXPORT jint JNICALL Java_morvane_scene3d_nativebuffered_RenderComponent_freeResources(JNIEnv* env,
                                                                                                    jobject,
                                                                                                    jint windowId)
{
    return guardedCall(env, "freeResources", jint(0),
                       [&] { return jint(RenderComponent::freeResources(env, static_cast<std::uint32_t>(windowId))); });
}

extern "C" JNIEXPORT jboolean JNICALL Java_morvane_scene3d_nativebuffered_RenderComponent_lock(JNIEnv* env,
                                                                                               jobject component)
{
    // A component with no native window yet gives false with no exception, so Java must check the
    // result and not only catch exceptions.
    return guardedCall(env, "lock", jboolean(JNI_FALSE), [&] {
        return RenderComponent::lock(env, component) ? jboolean(JNI_TRUE) : jboolean(JNI_FALSE);
    });
}

extern "C" JNIEXPORT void JNICALL Java_morvane_scene3d_nativebuffered_RenderComponent_unlock(JNIEnv* env,
                                                                                             jobject component)
{
    // unlock's bool is dropped; Java learns of a refused unlock only through the exception it
    // raises.
    guardedCallVoid(env, "unlock", [&] { RenderComponent::unlock(env, component); });
}
