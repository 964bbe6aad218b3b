/*
 * Carries out RenderComponent's operations on one process-wide Held slot. lock fills the slot with
 * the component's AWT lock, a global reference to the component and the caller's JNIEnv, and tells
 * CallGuard to keep the library held between calls; unlock empties the slot and undoes each of
 * these. initResources and freeWindow consult the slot, so a thread that already holds the lock
 * reuses it and never takes a second one. Identifiers are resolved through NativeManager, and each
 * failed check raises a Java exception and returns false.
 */
#include "scene3d/java/RenderComponent.h"

#include "bridge/CallGuard.h"
#include "bridge/JavaExceptions.h"
#include "bridge/NativeManager.h"
#include "platform/AwtLock.h"
#include "scene3d/surface/RenderWindow.h"

#include <string>

using namespace java_exceptions;

namespace {

// Why `id` is no `kind`: "object 7 does not exist" or "object 7 (class ...) is not a ...".
std::string notA(std::uint32_t id, const char* kind)
{
    // An id NativeManager does not know gives the first form of the message; a known object of the
    // wrong class gives the second, naming its class or "unknown" when it has none.
    INativeObject* object = NativeManager::lookupObject(id);
    if (!object) return "object " + std::to_string(id) + " does not exist";
    const char* name = NativeManager::className(object->d_header);
    return "object " + std::to_string(id) + " (class " + (name ? name : "unknown") + ") is not a " + kind;
}

// Lets a failing check raise its exception and return false in a single return statement.
bool raiseFalse(JNIEnv* env, const char* className, const std::string& message)
{
    raise(env, className, message);
    return false;
}

}  // namespace

RenderComponent::Held& RenderComponent::held()
{
    // Built on first use; as a function-local static its initialisation runs once even if two
    // threads arrive together.
    static Held* s_held = new Held;  // never destroyed: releasing a lock at exit would call into a dying JVM
    return *s_held;
}

bool RenderComponent::heldBy(JNIEnv* env, jobject component)
{
    const Held& h = held();
    // True only when this thread holds the lock and holds it on this very component. IsSameObject
    // is needed because the stored global reference and the caller's local reference are different
    // jobject values for the same Java object.
    return h.d_lock && h.d_owner == env && env->IsSameObject(h.d_component, component);
}

bool RenderComponent::isLocked()
{
    return held().d_lock != nullptr;
}

RenderWindow* RenderComponent::findWindow(JNIEnv* env, const char* where, std::uint32_t id)
{
    // castObject yields null both for an unknown id and for an object of another class, and notA's
    // message tells the two apart.
    auto* window = TransferStream::castObject<RenderWindow>(NativeManager::lookupObject(id));
    if (!window) raise(env, kIllegalArgument, std::string(where) + ": " + notA(id, "RenderWindow"));
    return window;
}

bool RenderComponent::initResources(JNIEnv* env, jobject component, std::uint32_t windowId, std::uint32_t shareId)
{
    if (!component) return raiseFalse(env, kNullPointer, "initResources: the component is null");
    RenderWindow* window = findWindow(env, "initResources", windowId);
    if (!window) return false;
    RenderSurface* share = nullptr;
    // Zero means no sharing; any other id must name a render surface, or the call fails before
    // anything is locked.
    if (shareId != 0) {
        share = TransferStream::castObject<RenderSurface>(NativeManager::lookupObject(shareId));
        if (!share) return raiseFalse(env, kIllegalArgument, "initResources: share " + notA(shareId, "render surface"));
    }

    // Filled only if lockComponent is called and fails; when the held lock is reused it keeps its
    // default reason, None.
    platform::AwtLock::Failure failure;
    bool created = false;
    {
        // JAWT locks are not to be nested on one surface: reuse the one held.
        std::unique_ptr<platform::AwtLock> own;
        platform::AwtLock* lock = nullptr;
        if (heldBy(env, component)) {
            lock = held().d_lock.get();
        } else {
            own = platform::AwtLock::lockComponent(env, component, &failure);
            lock = own.get();
        }
        // When no lock was obtained, no context is made. Any lock taken here ends with this block,
        // before the failure check below.
        if (lock) created = window->createWindowContext(lock->window(), share);
    }
    // Checked after the block, so a lock taken just for this call is already released when the
    // exception is raised.
    if (failure.reason != platform::AwtLock::Failure::Reason::None)
        return raiseFalse(env, kIllegalState, "initResources: " + failure.message);
    // False with no exception when createWindowContext itself fails.
    return created;
}

bool RenderComponent::freeResources(JNIEnv* env, std::uint32_t windowId)
{
    RenderWindow* window = findWindow(env, "freeResources", windowId);
    if (!window) return false;
    return freeWindow(env, window);
}

bool RenderComponent::freeWindow(JNIEnv* env, RenderWindow* window)
{
    // Destroying the context talks to the toolkit's window connection. Without
    // AWT (headless, no JAWT) there is nobody to race with.
    std::unique_ptr<platform::AwtLock> toolkit;
    const Held& h = held();
    // A thread holding a component lock already holds AWT's lock, so locking the toolkit again
    // would nest it. Any other thread takes the toolkit lock until this function returns;
    // headless, toolkit stays null and the context is freed without it.
    if (!h.d_lock || h.d_owner != env) toolkit = platform::AwtLock::lockToolkit(env, nullptr);
    return window->freeResources();
}

bool RenderComponent::lock(JNIEnv* env, jobject component)
{
    if (!component) return raiseFalse(env, kNullPointer, "lock: the component is null");
    Held& h = held();
    // Only one lock exists process-wide. The message says whether the holder is another thread,
    // this same component, or another component of this thread.
    if (h.d_lock) {
        const char* why = h.d_owner != env                              ? "another thread holds a lock"
                          : env->IsSameObject(h.d_component, component) ? "this component is already locked"
                                                                        : "another component is locked";
        return raiseFalse(env, kIllegalState, std::string("lock: ") + why + "; unlock it first");
    }
    platform::AwtLock::Failure failure;
    std::unique_ptr<platform::AwtLock> lock = platform::AwtLock::lockComponent(env, component, &failure);
    if (!lock) {
        // A component with no native window yet is an expected state, answered with false and no
        // exception.
        if (failure.reason == platform::AwtLock::Failure::Reason::NoNativeWindow) return false;
        return raiseFalse(env, kIllegalState, "lock: " + failure.message);
    }
    // The caller's reference is valid only during this call. A global reference keeps the
    // component comparable in heldBy and unlock.
    jobject ref = env->NewGlobalRef(component);
    if (!ref) {
        // Releases the AWT lock before raising, so nothing stays held after this failure.
        lock.reset();
        return raiseFalse(env, kOutOfMemory, "lock: no room for a global reference");
    }
    // The slot is filled only after every step has succeeded, so a failed lock leaves it empty.
    h.d_lock = std::move(lock);
    h.d_component = ref;
    h.d_owner = env;
    // The AWT lock stays with this thread until unlock: so does the library.
    CallGuard::holdBetweenCalls();
    return true;
}

bool RenderComponent::unlock(JNIEnv* env, jobject component)
{
    if (!component) return raiseFalse(env, kNullPointer, "unlock: the component is null");
    Held& h = held();
    if (!h.d_lock) return raiseFalse(env, kIllegalState, "unlock: no component is locked");
    if (h.d_owner != env) return raiseFalse(env, kIllegalState, "unlock: the lock is held by another thread");
    if (!env->IsSameObject(h.d_component, component))
        return raiseFalse(env, kIllegalState, "unlock: another component is locked");
    // The lock and the reference are taken out and the slot is reset before either is released, so
    // the slot never points at a released lock or a deleted reference.
    std::unique_ptr<platform::AwtLock> lock = std::move(h.d_lock);
    jobject ref = h.d_component;
    h = Held();
    lock.reset();
    env->DeleteGlobalRef(ref);
    // Pairs with holdBetweenCalls in lock, so calls from other threads are accepted again.
    CallGuard::releaseBetweenCalls();
    return true;
}
