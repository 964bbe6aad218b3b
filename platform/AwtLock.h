#pragma once

// The Java AWT lock, taken through the AWT native interface (JAWT): either on
// one component's drawing surface, which then yields the component's native
// window, or on the toolkit as a whole. GL requests on the toolkit's window
// connection must run under it. Held for the object's life; the thread that
// took it must release it (JAWT unlocks with the JNIEnv it locked with).
//
// JAWT's lock and unlock clear a pending Java exception: raise exceptions
// only after the lock is gone.

#include "platform/GLPlatform.h"

#include <jni.h>

#include <memory>
#include <string>

namespace platform {

class AwtLock {
public:
    // Why nothing could be locked; `message` says it in words.
    struct Failure {
        enum class Reason {
            None,
            NoToolkit,       // JAWT cannot be loaded, or AWT runs headless
            NoSurface,       // the object has no drawing surface (not an AWT component)
            NoNativeWindow,  // the component has no native window (not displayable)
        };
        Reason reason = Reason::None;
        std::string message;
    };

    // Reads what finding the AWT native interface needs from Java (the
    // system property java.home) while the library loads. Locks themselves
    // call no Java code that a program could hook to call back in.
    static void prepare(JNIEnv* env);

    // Locks `component`'s drawing surface and reads its native window afresh.
    // Null with `failure` filled when it cannot; nothing is held then.
    // Blocks while another thread holds the AWT lock.
    static std::unique_ptr<AwtLock> lockComponent(JNIEnv* env, jobject component, Failure* failure);
    // Locks the whole toolkit; window() is then empty.
    static std::unique_ptr<AwtLock> lockToolkit(JNIEnv* env, Failure* failure);

    AwtLock() = default;
    AwtLock(const AwtLock&) = delete;
    AwtLock& operator=(const AwtLock&) = delete;
    // Releases the lock (and the drawing surface).
    virtual ~AwtLock() = default;

    // The locked component's native window.
    virtual NativeWindow window() const = 0;
};

}  // namespace platform
