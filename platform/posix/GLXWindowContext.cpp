// GL window contexts on X11 with GLX.
//
// The framebuffer config is the one with RGBA, 24 depth and 8 stencil bits,
// double-buffered and window-drawable whose visual is the window's own (a
// context of another visual draws nothing, silently, with some drivers).
// Every X request that can fail on a bad window runs inside an XErrorTrap:
// the embedding toolkit's error handler would swallow the error, and Xlib's
// default one would end the process.

#include "platform/GLPlatform.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstring>
#include <memory>
#include <string>

namespace platform {
namespace {

// Collects X errors between construction and finish() instead of letting
// the installed handler see them. Traps nest (a frame's trap holds the
// shorter ones of the calls made during it): errors go to the innermost
// trap, which reports only its own and hands them on to the one around it.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display) : d_display(display), d_outer(s_innermost)
    {
        XSync(d_display, False);
        s_innermost = this;
        d_previous = XSetErrorHandler(&XErrorTrap::handle);
    }
    ~XErrorTrap()
    {
        if (d_display) finish();
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // The first error code seen (0 for none); restores the previous handler.
    int finish()
    {
        XSync(d_display, False);
        XSetErrorHandler(d_previous);
        d_display = nullptr;
        s_innermost = d_outer;
        if (d_outer && d_outer->d_code == 0) d_outer->d_code = d_code;
        return d_code;
    }

private:
    static int handle(Display*, XErrorEvent* event)
    {
        if (s_innermost && s_innermost->d_code == 0) s_innermost->d_code = event->error_code;
        return 0;
    }
    Display* d_display;
    XErrorTrap* d_outer;  // the trap this one is nested in, or null
    XErrorHandler d_previous = nullptr;
    int d_code = 0;  // the first error seen while this trap was innermost
    static XErrorTrap* s_innermost;
};
XErrorTrap* XErrorTrap::s_innermost = nullptr;

bool hasName(const char* list, const char* name)
{
    return list && std::strstr(list, name) != nullptr;
}

using SwapIntervalEXT = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMESA = int (*)(unsigned int);
using GetSwapIntervalMESA = int (*)();

class GLXWindowContext : public GLWindowContext {
public:
    GLXWindowContext(Display* display, int screen, Window window, GLXFBConfig config, GLXContext context)
        : d_display(display), d_screen(screen), d_window(window), d_config(config), d_context(context)
    {
        const char* ext = glXQueryExtensionsString(d_display, d_screen);
        d_extensions = ext ? ext : "";
        int major = 0, minor = 0;
        glXQueryVersion(d_display, &major, &minor);
        const bool glx13 = major > 1 || (major == 1 && minor >= 3);
        d_features.extensionString = true;
        d_features.pbuffers = glx13 || hasName(ext, "GLX_SGIX_pbuffer");
        d_features.pixelFormats = glx13 || hasName(ext, "GLX_SGIX_fbconfig");
        d_features.renderTexture = false;
        // Only what the server advertises counts: querying the interval of a
        // drawable without it crashes some servers.
        d_swapEXT = hasName(ext, "GLX_EXT_swap_control");
        d_swapMESA = hasName(ext, "GLX_MESA_swap_control");
        d_features.swapControl = d_swapEXT || d_swapMESA;
    }

    ~GLXWindowContext() override
    {
        d_frameTrap.reset();  // a frame never ended: its handler goes first
        XErrorTrap trap(d_display);
        if (glXGetCurrentContext() == d_context) glXMakeCurrent(d_display, None, nullptr);
        glXDestroyContext(d_display, d_context);
    }

    bool makeCurrent() override
    {
        if (isCurrent()) return true;
        XErrorTrap trap(d_display);
        Bool ok = glXMakeCurrent(d_display, d_window, d_context);
        int error = trap.finish();
        if (!ok || error) {
            d_lastError =
                "glXMakeCurrent failed" + (error ? " (X error " + std::to_string(error) + ")" : std::string());
            if (ok) glXMakeCurrent(d_display, None, nullptr);
            return false;
        }
        return true;
    }

    bool isCurrent() const override
    {
        return glXGetCurrentContext() == d_context && glXGetCurrentDrawable() == d_window;
    }

    bool beginFrame() override
    {
        if (d_frameDepth > 0) {
            if (!makeCurrent()) return false;
            ++d_frameDepth;
            return true;
        }
        d_frameTrap = std::make_unique<XErrorTrap>(d_display);
        // The driver asks the server for the window's size while it draws; a
        // window that is gone fails that request, so it is asked first.
        Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(d_display, d_window, &root, &x, &y, &width, &height, &border, &depth)) {
            d_frameTrap.reset();
            d_lastError = "the window no longer exists";
            return false;
        }
        if (!makeCurrent()) {
            d_frameTrap.reset();
            return false;
        }
        d_frameDepth = 1;
        return true;
    }

    bool endFrame() override
    {
        if (d_frameDepth == 0) return false;
        if (--d_frameDepth > 0) return true;
        const int error = d_frameTrap->finish();
        d_frameTrap.reset();
        if (error) {
            d_lastError = "X error " + std::to_string(error) + " while drawing (was the window destroyed?)";
            return false;
        }
        return true;
    }

    void swapBuffers() override
    {
        XErrorTrap trap(d_display);
        glXSwapBuffers(d_display, d_window);
        if (int error = trap.finish()) d_lastError = "glXSwapBuffers failed (X error " + std::to_string(error) + ")";
    }

    PixelFormatInfo describePixelFormat() const override
    {
        auto attrib = [&](int name) {
            int value = 0;
            glXGetFBConfigAttrib(d_display, d_config, name, &value);
            return static_cast<std::uint32_t>(value);
        };
        PixelFormatInfo info;
        info.depthBits = attrib(GLX_DEPTH_SIZE);
        info.stencilBits = attrib(GLX_STENCIL_SIZE);
        info.colorBits = attrib(GLX_BUFFER_SIZE);
        info.redBits = attrib(GLX_RED_SIZE);
        info.greenBits = attrib(GLX_GREEN_SIZE);
        info.blueBits = attrib(GLX_BLUE_SIZE);
        info.alphaBits = attrib(GLX_ALPHA_SIZE);
        return info;
    }

    const char* windowSystemExtensions() const override { return d_extensions.c_str(); }
    WindowSystemFeatures features() const override { return d_features; }

    void setSwapInterval(int interval) override
    {
        if (!makeCurrent()) return;
        if (d_swapEXT) {
            if (auto f = reinterpret_cast<SwapIntervalEXT>(getGLProcAddress("glXSwapIntervalEXT"))) {
                XErrorTrap trap(d_display);
                f(d_display, d_window, interval);
            }
        } else if (d_swapMESA) {
            if (auto f = reinterpret_cast<SwapIntervalMESA>(getGLProcAddress("glXSwapIntervalMESA")))
                f(static_cast<unsigned int>(interval < 0 ? 0 : interval));
        }
    }

    int getSwapInterval() override
    {
        if (!makeCurrent()) return 1;
        if (d_swapEXT) {
            unsigned int value = 1;
            XErrorTrap trap(d_display);
            glXQueryDrawable(d_display, d_window, GLX_SWAP_INTERVAL_EXT, &value);
            return trap.finish() ? 1 : static_cast<int>(value);
        }
        if (d_swapMESA) {
            if (auto f = reinterpret_cast<GetSwapIntervalMESA>(getGLProcAddress("glXGetSwapIntervalMESA"))) return f();
        }
        return 1;
    }

    NativeWindow window() const override
    {
        NativeWindow w;
        w.display = d_display;
        w.window = d_window;
        XVisualInfo* vi = glXGetVisualFromFBConfig(d_display, d_config);
        if (vi) {
            w.visualId = vi->visualid;
            XFree(vi);
        }
        return w;
    }

    std::string lastErrorText() const override { return d_lastError; }

    GLXContext context() const { return d_context; }

private:
    Display* d_display;
    int d_screen;
    Window d_window;
    GLXFBConfig d_config;
    GLXContext d_context;
    std::string d_extensions;
    WindowSystemFeatures d_features;
    bool d_swapEXT = false;
    bool d_swapMESA = false;
    std::string d_lastError;
    std::unique_ptr<XErrorTrap> d_frameTrap;  // held from the outermost beginFrame to its endFrame
    int d_frameDepth = 0;                     // frames begun and not yet ended
};

// The config with our attributes whose visual is `visualId`, preferring one
// with alpha (32 colour bits) when the visual allows it.
GLXFBConfig chooseConfig(Display* display, int screen, VisualID visualId)
{
    static const int attributes[] = {GLX_X_RENDERABLE,
                                     True,
                                     GLX_DRAWABLE_TYPE,
                                     GLX_WINDOW_BIT,
                                     GLX_RENDER_TYPE,
                                     GLX_RGBA_BIT,
                                     GLX_DOUBLEBUFFER,
                                     True,
                                     GLX_RED_SIZE,
                                     8,
                                     GLX_GREEN_SIZE,
                                     8,
                                     GLX_BLUE_SIZE,
                                     8,
                                     GLX_DEPTH_SIZE,
                                     24,
                                     GLX_STENCIL_SIZE,
                                     8,
                                     None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
    if (!configs) return nullptr;
    GLXFBConfig chosen = nullptr;
    int chosenAlpha = -1;
    for (int i = 0; i < count; ++i) {
        int visual = 0, depth = 0, stencil = 0, alpha = 0;
        glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &visual);
        glXGetFBConfigAttrib(display, configs[i], GLX_DEPTH_SIZE, &depth);
        glXGetFBConfigAttrib(display, configs[i], GLX_STENCIL_SIZE, &stencil);
        glXGetFBConfigAttrib(display, configs[i], GLX_ALPHA_SIZE, &alpha);
        if (static_cast<VisualID>(visual) != visualId || depth != 24 || stencil != 8) continue;
        if (alpha > chosenAlpha) {
            chosen = configs[i];
            chosenAlpha = alpha;
        }
    }
    XFree(configs);
    return chosen;
}

}  // namespace

std::unique_ptr<GLWindowContext> GLWindowContext::create(const NativeWindow& window, GLWindowContext* shareWith,
                                                         int* shareError, Failure* failure)
{
    if (shareError) *shareError = 0;
    auto fail = [&](const char* message) {
        if (failure) failure->message = message;
        return nullptr;
    };
    auto* display = static_cast<Display*>(window.display);
    if (!display || !window.window) return fail("ChoosePixelFormat failed");
    const Window xwindow = static_cast<Window>(window.window);

    XErrorTrap trap(display);
    XWindowAttributes attributes;
    Status known = XGetWindowAttributes(display, xwindow, &attributes);
    if (trap.finish() || !known) return fail("ChoosePixelFormat failed");
    const int screen = XScreenNumberOfScreen(attributes.screen);
    const VisualID visualId = window.visualId ? static_cast<VisualID>(window.visualId) : attributes.visual->visualid;

    GLXFBConfig config = chooseConfig(display, screen, visualId);
    if (!config) return fail("ChoosePixelFormat failed");
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    if (!visual) return fail("SetPixelFormat failed.");
    XFree(visual);

    GLXContext context = nullptr;
    if (auto* other = dynamic_cast<GLXWindowContext*>(shareWith)) {
        XErrorTrap shareTrap(display);
        context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, other->context(), True);
        int error = shareTrap.finish();
        if (!context || error) {
            if (context) glXDestroyContext(display, context);
            context = nullptr;
            if (shareError) *shareError = error ? error : -1;
        }
    }
    if (!context) {
        XErrorTrap createTrap(display);
        context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
        if (createTrap.finish() && context) {
            glXDestroyContext(display, context);
            context = nullptr;
        }
    }
    if (!context) return fail("wglCreateContext failed.");
    return std::make_unique<GLXWindowContext>(display, screen, xwindow, config, context);
}

void* getGLProcAddress(const char* name)
{
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

void releaseCurrentContext()
{
    if (Display* display = glXGetCurrentDisplay()) glXMakeCurrent(display, None, nullptr);
}

}  // namespace platform
