// RenderComponent: the native side of the Java AWT component
// morvane.scene3d.nativebuffered.RenderComponent, which shows a RenderWindow.
//
// Binding gives a RenderWindow a GL context on the component's native
// window. Frames are drawn between lock and unlock, which hold the
// component's drawing surface; one lock is held at a time, process-wide,
// and only the thread that took it may release it. While it is held, calls
// from other threads are refused (CallGuard): they could otherwise wait for
// the AWT lock inside a call that the holder's unlock would be refused behind.
//
// Every operation checks its input: a failure raises a Java exception on
// `env` (after any lock taken here is released) and returns false; nothing
// stays held after a failure.
#pragma once

#include <jni.h>

#include <cstdint>
#include <memory>

class RenderWindow;

namespace platform {
class AwtLock;
}

class RenderComponent {
public:
    // Makes the context of the RenderWindow `windowId` on `component`'s
    // native window, sharing lists with the surface `shareId` (0 for none);
    // an earlier context of the window is released first. Takes the
    // component's lock for the call unless this thread already holds it.
    // False without a Java exception when the context cannot be made (the
    // reason was shown to the user).
    // Raises IllegalArgumentException for an identifier of no such object,
    // IllegalStateException when the component has no native window yet.
    static bool initResources(JNIEnv* env, jobject component, std::uint32_t windowId, std::uint32_t shareId);

    // Releases and destroys the window's context, under the toolkit lock.
    // False when it had none; IllegalArgumentException for no RenderWindow.
    static bool freeResources(JNIEnv* env, std::uint32_t windowId);
    // The same for a window in hand (a window being deleted, say).
    static bool freeWindow(JNIEnv* env, RenderWindow* window);

    // Locks `component`'s drawing surface until unlock. False, with no
    // exception, when the component has no native window yet; raises
    // IllegalStateException while a lock is held (by any thread, on any
    // component) or when AWT's native interface is unavailable.
    static bool lock(JNIEnv* env, jobject component);

    // Releases the lock taken by lock. Raises IllegalStateException when
    // nothing is locked, when another thread holds the lock, or when it is
    // held on another component; the lock is then kept.
    static bool unlock(JNIEnv* env, jobject component);

    // Whether a lock taken by lock is held, by any thread.
    static bool isLocked();

private:
    // The process-wide lock slots: the lock, the component it is on (a
    // global reference) and the JNIEnv of the thread that holds it.
    struct Held {
        std::unique_ptr<platform::AwtLock> d_lock;
        jobject d_component = nullptr;
        JNIEnv* d_owner = nullptr;
    };
    static Held& held();
    static bool heldBy(JNIEnv* env, jobject component);
    static RenderWindow* findWindow(JNIEnv* env, const char* where, std::uint32_t id);
};
