#pragma once

// OpenGL contexts bound to native windows, and the window-system side of GL
// (entry points, extension strings, swap control). Nothing here exposes a
// window-system type: windows travel as opaque handles, so every backend
// (GLX today, WGL later) implements the same declarations.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A native window as the embedding toolkit hands it over.
// X11: `display` is the Display*, `window` the drawable, `visualId` its visual.
// Win32: `window` is the window handle; the other two are unused.
struct NativeWindow {
    void* display = nullptr;
    std::uint64_t window = 0;
    std::uint64_t visualId = 0;
};

// Sizes of the chosen pixel format, in this order.
struct PixelFormatInfo {
    std::uint32_t depthBits = 0;
    std::uint32_t stencilBits = 0;
    std::uint32_t colorBits = 0;
    std::uint32_t redBits = 0;
    std::uint32_t greenBits = 0;
    std::uint32_t blueBits = 0;
    std::uint32_t alphaBits = 0;
};

// Window-system features a context offers, read once when it is made.
struct WindowSystemFeatures {
    bool extensionString = false;  // the window system's extension string is available
    bool pbuffers = false;
    bool pixelFormats = false;  // extended pixel-format / framebuffer-config queries
    bool renderTexture = false;
    bool swapControl = false;  // advertised by the server, so the interval may be set and read
};

// One GL rendering context drawing to one native window, with a
// double-buffered RGBA format of 24 depth and 8 stencil bits.
class GLWindowContext {
public:
    // Why a context could not be made; `message` is the text shown to the user.
    struct Failure {
        std::string message;
    };

    // Makes a context for `window`, sharing display lists and textures with
    // `shareWith` when given. When sharing is refused the context is made
    // alone and `shareError` is set to the system's error code (0 otherwise).
    // Returns null and fills `failure` when no context can be made.
    static std::unique_ptr<GLWindowContext> create(const NativeWindow& window, GLWindowContext* shareWith,
                                                   int* shareError, Failure* failure);

    virtual ~GLWindowContext() = default;

    // Binds the context to the calling thread; nothing is done when it
    // already is current. False (with lastErrorText telling why) on failure.
    virtual bool makeCurrent() = 0;
    virtual bool isCurrent() const = 0;
    virtual void swapBuffers() = 0;
    // Brackets drawing that must survive the window going away under it (a
    // frame, an export). beginFrame makes the context current and fails,
    // with nothing begun, when the window no longer exists. Until the
    // matching endFrame the window system's errors are collected instead of
    // reaching the process's handler (whose default ends the process), and
    // endFrame is false when any came (the window was destroyed meanwhile,
    // say). Frames nest; only the outermost pair counts.
    virtual bool beginFrame() = 0;
    virtual bool endFrame() = 0;
    virtual PixelFormatInfo describePixelFormat() const = 0;
    // The window system's extension string for this context's display, or "".
    virtual const char* windowSystemExtensions() const = 0;
    virtual WindowSystemFeatures features() const = 0;
    // Interval 0 means no wait for the vertical retrace. Without swap control
    // setting does nothing and the interval reads as 1.
    virtual void setSwapInterval(int interval) = 0;
    virtual int getSwapInterval() = 0;
    // The native window the context draws to.
    virtual NativeWindow window() const = 0;
    // Why the last makeCurrent, swapBuffers, beginFrame or endFrame failed.
    virtual std::string lastErrorText() const = 0;
};

// Address of a GL or window-system entry point, or null.
void* getGLProcAddress(const char* name);

// Unbinds whatever context is current on the calling thread.
void releaseCurrentContext();

}  // namespace platform
