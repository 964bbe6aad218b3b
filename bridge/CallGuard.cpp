/*
 * Admits one call into the library at a time, process-wide, and refuses any other instead of
 * waiting. Two atomics hold the thread whose call is running and the thread that keeps the library
 * between its calls.
 */
#include "bridge/CallGuard.h"

#include <atomic>
#include <thread>
#include <type_traits>

namespace {

static_assert(std::is_trivially_copyable_v<std::thread::id>, "thread ids must fit an atomic");

const std::thread::id kNobody;
std::atomic<std::thread::id> g_inCall{kNobody};  // the thread whose call is in progress
std::atomic<std::thread::id> g_holder{kNobody};  // the thread keeping the library between its calls

constexpr const char* kBusy = "another thread's call into the library is in progress; calls must come one at a time";
constexpr const char* kReentry = "a call into the library came back in from inside a call in progress";
constexpr const char* kHeld = "another thread holds a drawing-surface lock; call from that thread or unlock first";

}  // namespace

CallGuard::CallGuard() : d_refusal(nullptr)
{
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id idle = kNobody;
    // On failure compare_exchange puts the current owner in `idle`: if that is this thread, the
    // call came back in from inside its own call.
    if (!g_inCall.compare_exchange_strong(idle, self)) {
        d_refusal = idle == self ? kReentry : kBusy;
        return;
    }
    const std::thread::id holder = g_holder.load();
    // Entry succeeded, but another thread keeps the library between its calls, so the slot just
    // taken is given back before refusing.
    if (holder != kNobody && holder != self) {
        g_inCall.store(kNobody);
        d_refusal = kHeld;
    }
}

CallGuard::~CallGuard()
{
    // A refused guard never took the slot, so it must not clear another thread's call.
    if (entered()) g_inCall.store(kNobody);
}

void CallGuard::holdBetweenCalls()
{
    g_holder.store(std::this_thread::get_id());
}

void CallGuard::releaseBetweenCalls()
{
    std::thread::id self = std::this_thread::get_id();
    // The exchange clears the holder only when it is this thread, so another thread's hold stays.
    g_holder.compare_exchange_strong(self, kNobody);
}
