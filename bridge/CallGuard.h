// CallGuard: the one call into the library in progress.
//
// The library's state (the tables and their memos, the pending command,
// images, GL contexts) is unguarded process-wide state, so Java calls are
// taken one at a time. A call that arrives while another is in progress,
// from another thread or from the same thread through a Java callback, is
// refused, never waited for: a call may be waiting for the AWT lock, and
// waiting here as well could deadlock against the thread that holds it.
//
// A thread that holds a drawing-surface lock (and so the AWT lock) between
// its calls also keeps the library: other threads are refused until it lets
// go. Otherwise one of them could enter, wait for the AWT lock inside its
// call, and the holder's unlock would be refused behind it for ever.
#pragma once

#include <jni.h>

#include <string>

#include "bridge/JavaExceptions.h"

class CallGuard {
public:
    // Enters the library for the current thread, unless it is refused.
    CallGuard();
    ~CallGuard();
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

    bool entered() const { return d_refusal == nullptr; }
    // Why the call was refused; null when it entered.
    const char* refusal() const { return d_refusal; }

    // From inside a call: keep other threads out between this thread's calls,
    // until releaseBetweenCalls from this thread.
    static void holdBetweenCalls();
    static void releaseBetweenCalls();

private:
    const char* d_refusal;
};

namespace java_exceptions {

// Runs an export's body as the one call in progress, as guard() does; a
// refused call raises IllegalStateException ("<where>: refused: ...") and
// returns `fallback` without running the body.
template <class R, class F> R guardedCall(JNIEnv* env, const char* where, R fallback, F&& body) noexcept
{
    CallGuard call;
    if (!call.entered()) {
        raise(env, kIllegalState, std::string(where) + ": refused: " + call.refusal());
        return fallback;
    }
    return guard(env, where, fallback, body);
}

template <class F> void guardedCallVoid(JNIEnv* env, const char* where, F&& body) noexcept
{
    guardedCall(env, where, 0, [&] {
        body();
        return 0;
    });
}

}  // namespace java_exceptions
