// The AWT lock on Win32 through JAWT.
//
// libVistrel is not linked against jawt.dll: programs without a JVM load it
// too. JAWT_GetAWT is looked up when first needed, in the copy the JVM has
// loaded or else in <java.home>\bin (java.home read by prepare while the
// library loads), and kept for the life of the process.

#include "platform/AwtLock.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <jawt.h>

#include <atomic>

namespace platform {
namespace {

// The Win32 part of a drawing surface's information, laid out as JAWT
// hands it over: the window (or, for off-screen surfaces, a bitmap), its
// device context and palette.
struct Win32SurfaceInfo {
    union {
        HWND hwnd;
        HBITMAP hbitmap;
        void* pbits;
    };
    HDC hdc;
    HPALETTE hpalette;
};

using GetAwtFunction = jboolean(JNICALL*)(JNIEnv*, JAWT*);

bool fail(AwtLock::Failure* failure, AwtLock::Failure::Reason reason, const std::string& message)
{
    failure->reason = reason;
    failure->message = message;
    return false;
}

// The system property java.home, or "" (leaving no exception pending).
std::string readJavaHome(JNIEnv* env)
{
    if (!env || env->ExceptionCheck()) return {};  // not ours to clear
    std::string home;
    jclass system = env->FindClass("java/lang/System");
    jmethodID getProperty =
        system ? env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;") : nullptr;
    jstring key = getProperty ? env->NewStringUTF("java.home") : nullptr;
    auto value = key ? static_cast<jstring>(env->CallStaticObjectMethod(system, getProperty, key)) : nullptr;
    if (value && !env->ExceptionCheck()) {
        const jsize length = env->GetStringLength(value);
        if (const jchar* chars = env->GetStringChars(value, nullptr)) {
            home = win32::narrow(reinterpret_cast<const wchar_t*>(chars), length);
            env->ReleaseStringChars(value, chars);
        }
    }
    env->ExceptionClear();
    if (value) env->DeleteLocalRef(value);
    if (key) env->DeleteLocalRef(key);
    if (system) env->DeleteLocalRef(system);
    return home;
}

// Written once while the library loads, before any call can read it.
std::string& javaHome()
{
    static std::string* s_home = new std::string;
    return *s_home;
}

// Racing first calls both resolve the same symbol; the library is never freed.
GetAwtFunction resolveGetAwt(std::string* why)
{
    static std::atomic<GetAwtFunction> s_getAwt{nullptr};
    if (GetAwtFunction known = s_getAwt.load()) return known;
    HMODULE library = GetModuleHandleW(L"jawt.dll");
    if (!library) {
        const std::string& home = javaHome();
        if (home.empty()) {
            *why = "jawt.dll is not loaded and java.home is unknown";
            return nullptr;
        }
        library = LoadLibraryW(win32::widen(home + "\\bin\\jawt.dll").c_str());
        if (!library) {
            *why = win32::errorText(GetLastError());
            return nullptr;
        }
    }
    auto getAwt = reinterpret_cast<GetAwtFunction>(reinterpret_cast<void*>(GetProcAddress(library, "JAWT_GetAWT")));
    if (!getAwt) {
        *why = win32::errorText(GetLastError());
        return nullptr;
    }
    s_getAwt.store(getAwt);
    return getAwt;
}

bool loadAwt(JNIEnv* env, JAWT* awt, AwtLock::Failure* failure)
{
    std::string why;
    GetAwtFunction getAwt = resolveGetAwt(&why);
    if (!getAwt)
        return fail(failure, AwtLock::Failure::Reason::NoToolkit,
                    "the AWT native interface could not be loaded: " + why);
    // 1.4 adds the toolkit-wide lock; the drawing-surface part is that of 1.3.
    awt->version = JAWT_VERSION_1_4;
    if (getAwt(env, awt) == JNI_FALSE)
        return fail(failure, AwtLock::Failure::Reason::NoToolkit,
                    "the AWT native interface is not available (is AWT headless?)");
    return true;
}

// Releases, in reverse order, whatever it got so far.
class Win32AwtLock : public AwtLock {
public:
    Win32AwtLock(JNIEnv* env, const JAWT& awt) : d_env(env), d_awt(awt) {}

    ~Win32AwtLock() override
    {
        if (d_surface) {
            if (d_info) d_surface->FreeDrawingSurfaceInfo(d_info);
            if (d_surfaceLocked) d_surface->Unlock(d_surface);
            d_awt.FreeDrawingSurface(d_surface);
        }
        if (d_toolkitLocked) d_awt.Unlock(d_env);
    }

    bool lockSurface(jobject component, Failure* failure)
    {
        if (component) d_surface = d_awt.GetDrawingSurface(d_env, component);
        if (!d_surface) return fail(failure, Failure::Reason::NoSurface, "the object has no AWT drawing surface");
        // On error JAWT has already let go of the lock.
        if (d_surface->Lock(d_surface) & JAWT_LOCK_ERROR)
            return fail(failure, Failure::Reason::NoNativeWindow,
                        "the component has no native window yet (it is not displayable)");
        d_surfaceLocked = true;
        d_info = d_surface->GetDrawingSurfaceInfo(d_surface);
        auto* win32 = d_info ? static_cast<Win32SurfaceInfo*>(d_info->platformInfo) : nullptr;
        if (!win32 || !win32->hwnd || !IsWindow(win32->hwnd))
            return fail(failure, Failure::Reason::NoNativeWindow, "the component's native window is not available");
        d_window.window = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(win32->hwnd));
        d_window.display = win32->hdc;
        return true;
    }

    void lockToolkit()
    {
        d_awt.Lock(d_env);
        d_toolkitLocked = true;
    }

    NativeWindow window() const override { return d_window; }

private:
    JNIEnv* d_env;
    JAWT d_awt;
    JAWT_DrawingSurface* d_surface = nullptr;
    bool d_surfaceLocked = false;
    JAWT_DrawingSurfaceInfo* d_info = nullptr;
    bool d_toolkitLocked = false;
    NativeWindow d_window;
};

// A lock object ready to lock, or null with `f` telling why.
std::unique_ptr<Win32AwtLock> newLock(JNIEnv* env, AwtLock::Failure* f)
{
    if (!env) {
        fail(f, AwtLock::Failure::Reason::NoToolkit, "no JNI environment");
        return nullptr;
    }
    JAWT awt;
    if (!loadAwt(env, &awt, f)) return nullptr;
    return std::make_unique<Win32AwtLock>(env, awt);
}

}  // namespace

void AwtLock::prepare(JNIEnv* env)
{
    if (javaHome().empty()) javaHome() = readJavaHome(env);
}

std::unique_ptr<AwtLock> AwtLock::lockComponent(JNIEnv* env, jobject component, Failure* failure)
{
    Failure ignored;
    Failure* f = failure ? failure : &ignored;
    *f = Failure();
    std::unique_ptr<Win32AwtLock> lock = newLock(env, f);
    if (!lock || !lock->lockSurface(component, f)) return nullptr;
    return lock;
}

std::unique_ptr<AwtLock> AwtLock::lockToolkit(JNIEnv* env, Failure* failure)
{
    Failure ignored;
    Failure* f = failure ? failure : &ignored;
    *f = Failure();
    std::unique_ptr<Win32AwtLock> lock = newLock(env, f);
    if (lock) lock->lockToolkit();
    return lock;
}

}  // namespace platform
