// GL window contexts on Win32 with WGL.
//
// The pixel format is the window's own when it already has one (a window's
// format can be set only once, and the embedding toolkit may have set it);
// otherwise a double-buffered RGBA format with 24 depth and 8 stencil bits is
// chosen and set. Entry points from wglGetProcAddress belong to the pixel
// format they were fetched in, so each context fetches its own.

#include "platform/GLPlatform.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstring>
#include <initializer_list>

namespace platform {
namespace {

using GetExtensionsStringARB = const char*(WINAPI*)(HDC);
using GetExtensionsStringEXT = const char*(WINAPI*)();
using SwapIntervalEXT = BOOL(WINAPI*)(int);
using GetSwapIntervalEXT = int(WINAPI*)();

// True when name appears anywhere in the list as a plain substring; a null list holds no names.
bool hasName(const char* list, const char* name)
{
    return list && std::strstr(list, name) != nullptr;
}

// True only when every name resolves, so a feature is reported only with all its entry points
// present; an empty list gives true.
bool allResolve(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (!getGLProcAddress(name)) return false;
    return true;
}

// The request passed to ChoosePixelFormat for a window that has no format: window-drawable,
// GL-capable, double-buffered RGBA with 32 colour, 24 depth and 8 stencil bits in the main plane.
PIXELFORMATDESCRIPTOR wantedFormat()
{
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

// Makes a context current for the object's life, then puts back whatever
// was current before.
class CurrentFor {
public:
    // Saves the current DC and context before switching, so the destructor restores them even when
    // the switch failed; ok() says whether dc and context became current.
    CurrentFor(HDC dc, HGLRC context) : d_dc(wglGetCurrentDC()), d_context(wglGetCurrentContext())
    {
        d_ok = wglMakeCurrent(dc, context) != FALSE;
    }
    ~CurrentFor() { wglMakeCurrent(d_dc, d_context); }
    bool ok() const { return d_ok; }

private:
    HDC d_dc;
    HGLRC d_context;
    bool d_ok = false;
};

// Owns the GL context and the window's DC from GetDC, and releases both in its destructor.
class WGLWindowContext : public GLWindowContext {
public:
    WGLWindowContext(HWND window, HDC dc, HGLRC context) : d_window(window), d_dc(dc), d_context(context) { probe(); }

    // The context stops being current if it is current on this thread, is then deleted, and the DC
    // is handed back last.
    ~WGLWindowContext() override
    {
        if (wglGetCurrentContext() == d_context) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(d_context);
        ReleaseDC(d_window, d_dc);
    }

    // A pair that is already current costs nothing; a failed switch stores the Windows error text
    // for lastErrorText.
    bool makeCurrent() override
    {
        if (isCurrent()) return true;
        if (wglMakeCurrent(d_dc, d_context)) return true;
        d_lastError = win32::errorText(GetLastError());
        return false;
    }

    bool isCurrent() const override { return wglGetCurrentContext() == d_context && wglGetCurrentDC() == d_dc; }

    // A failed swap is remembered in d_frameFailed so the enclosing frame's endFrame reports it.
    void swapBuffers() override
    {
        if (SwapBuffers(d_dc)) return;
        d_lastError = win32::errorText(GetLastError());
        d_frameFailed = true;
    }

    // GDI reports failures as they happen, so a frame only needs to know
    // that its window lives and whether a swap failed during it.
    bool beginFrame() override
    {
        // Checked on every begin, nested or not, because a nested begin also makes the context
        // current again.
        if (!IsWindow(d_window)) {
            d_lastError = "the window no longer exists";
            return false;
        }
        if (!makeCurrent()) return false;
        // Only the outermost begin clears the failure flag. For begin, begin, failed swap, end,
        // end: the inner end returns true and the outer one returns false.
        if (d_frameDepth++ == 0) d_frameFailed = false;
        return true;
    }

    bool endFrame() override
    {
        // An end without a matching begin fails; only the outermost end checks the window and the
        // swap result.
        if (d_frameDepth == 0) return false;
        if (--d_frameDepth > 0) return true;
        if (!IsWindow(d_window)) {
            d_lastError = "the window was destroyed while drawing";
            return false;
        }
        return !d_frameFailed;
    }

    // Reads the format actually set on the DC, which may be the toolkit's and not wantedFormat.
    // With no format, or a failed query, every field keeps its default.
    PixelFormatInfo describePixelFormat() const override
    {
        PixelFormatInfo info;
        PIXELFORMATDESCRIPTOR pfd = {};
        const int format = GetPixelFormat(d_dc);
        if (format <= 0 || !DescribePixelFormat(d_dc, format, sizeof pfd, &pfd)) return info;
        info.depthBits = pfd.cDepthBits;
        info.stencilBits = pfd.cStencilBits;
        info.colorBits = pfd.cColorBits;
        info.redBits = pfd.cRedBits;
        info.greenBits = pfd.cGreenBits;
        info.blueBits = pfd.cBlueBits;
        info.alphaBits = pfd.cAlphaBits;
        return info;
    }

    const char* windowSystemExtensions() const override { return d_extensions.c_str(); }
    WindowSystemFeatures features() const override { return d_features; }

    // Needs both the advertised extension and the entry point resolved in probe; without them
    // nothing is set, and getSwapInterval answers 1.
    void setSwapInterval(int interval) override
    {
        if (!makeCurrent() || !d_features.swapControl || !d_setInterval) return;
        d_setInterval(interval);
    }

    int getSwapInterval() override
    {
        if (!makeCurrent() || !d_features.swapControl || !d_getInterval) return 1;
        return d_getInterval();
    }

    // Only the window handle is filled; display and visual keep their NativeWindow defaults.
    NativeWindow window() const override
    {
        NativeWindow w;
        w.window = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(d_window));
        return w;
    }

    std::string lastErrorText() const override { return d_lastError; }

    HGLRC context() const { return d_context; }

private:
    void probe()
    {
        // The extension strings and entry points are fetched with this context current, and the
        // previous one comes back when current leaves scope. If the switch fails, the extensions
        // stay empty and every feature false.
        CurrentFor current(d_dc, d_context);
        if (!current.ok()) return;
        auto arb = reinterpret_cast<GetExtensionsStringARB>(getGLProcAddress("wglGetExtensionsStringARB"));
        const char* list = arb ? arb(d_dc) : nullptr;
        if (!list) {
            if (auto ext = reinterpret_cast<GetExtensionsStringEXT>(getGLProcAddress("wglGetExtensionsStringEXT")))
                list = ext();
        }
        d_extensions = list ? list : "";
        // Follows the ARB query only, so a list that came only from the EXT query leaves it false.
        d_features.extensionString = arb != nullptr;
        d_features.pbuffers = hasName(list, "WGL_ARB_pbuffer") &&
                              allResolve({"wglCreatePbufferARB", "wglGetPbufferDCARB", "wglReleasePbufferDCARB",
                                          "wglDestroyPbufferARB", "wglQueryPbufferARB"});
        d_features.pixelFormats =
            hasName(list, "WGL_ARB_pixel_format") &&
            allResolve({"wglChoosePixelFormatARB", "wglGetPixelFormatAttribivARB", "wglGetPixelFormatAttribfvARB"});
        d_features.renderTexture = hasName(list, "WGL_ARB_render_texture");
        // Advertised is enough for the flag; the calls need their entry points.
        d_features.swapControl = hasName(list, "WGL_EXT_swap_control");
        d_setInterval = reinterpret_cast<SwapIntervalEXT>(getGLProcAddress("wglSwapIntervalEXT"));
        d_getInterval = reinterpret_cast<GetSwapIntervalEXT>(getGLProcAddress("wglGetSwapIntervalEXT"));
    }

    HWND d_window;
    HDC d_dc;
    HGLRC d_context;
    std::string d_extensions;
    WindowSystemFeatures d_features;
    SwapIntervalEXT d_setInterval = nullptr;
    GetSwapIntervalEXT d_getInterval = nullptr;
    std::string d_lastError;
    int d_frameDepth = 0;        // frames begun and not yet ended
    bool d_frameFailed = false;  // a swap failed since the outermost beginFrame
};

}  // namespace

// Checks the window, gives its DC a pixel format if it has none, creates the context, then tries
// to share lists with shareWith. A sharing failure goes to shareError as the Win32 error, or -1
// when none was set, and does not stop creation.
std::unique_ptr<GLWindowContext> GLWindowContext::create(const NativeWindow& window, GLWindowContext* shareWith,
                                                         int* shareError, Failure* failure)
{
    if (shareError) *shareError = 0;
    auto fail = [&](const char* message) {
        if (failure) failure->message = message;
        return nullptr;
    };
    HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window.window));
    if (!hwnd || !IsWindow(hwnd)) return fail("ChoosePixelFormat failed");
    HDC dc = GetDC(hwnd);
    if (!dc) return fail("ChoosePixelFormat failed");

    // A format that is already set is kept; wantedFormat is used only for a window without one.
    if (GetPixelFormat(dc) <= 0) {
        PIXELFORMATDESCRIPTOR pfd = wantedFormat();
        const int format = ChoosePixelFormat(dc, &pfd);
        if (format <= 0) {
            ReleaseDC(hwnd, dc);
            return fail("ChoosePixelFormat failed");
        }
        // SetPixelFormat gets the description of the chosen format, not the request.
        DescribePixelFormat(dc, format, sizeof pfd, &pfd);
        if (!SetPixelFormat(dc, format, &pfd)) {
            ReleaseDC(hwnd, dc);
            return fail("SetPixelFormat failed.");
        }
    }

    HGLRC context = wglCreateContext(dc);
    if (!context) {
        ReleaseDC(hwnd, dc);
        return fail("wglCreateContext failed.");
    }
    // Lists are shared only with another WGL context; any other value, null included, leaves
    // shareError at 0.
    if (auto* other = dynamic_cast<WGLWindowContext*>(shareWith)) {
        if (!wglShareLists(other->context(), context) && shareError) {
            const DWORD error = GetLastError();
            *shareError = error ? static_cast<int>(error) : -1;
        }
    }
    return std::make_unique<WGLWindowContext>(hwnd, dc, context);
}

void* getGLProcAddress(const char* name)
{
    // Core GL 1.1 functions are exports of opengl32.dll, not extensions;
    // some drivers answer small numbers instead of null for them.
    PROC proc = wglGetProcAddress(name);
    const auto value = reinterpret_cast<std::intptr_t>(proc);
    // Those answers are treated like null, and the name is looked up among the exports of
    // opengl32.dll; if that module is not loaded, the result is null.
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
        HMODULE gl = GetModuleHandleW(L"opengl32.dll");
        proc = gl ? GetProcAddress(gl, name) : nullptr;
    }
    return reinterpret_cast<void*>(proc);
}

// Releases whatever context this thread has current, whichever window it belongs to.
void releaseCurrentContext()
{
    wglMakeCurrent(nullptr, nullptr);
}

}  // namespace platform
