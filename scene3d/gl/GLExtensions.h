// GLExtensions: which GL and window-system extensions a surface's context
// offers, with their entry points; probed once when the context is made and
// owned by the surface while its context lives. Users test the flags instead
// of querying GL per draw, and fall back when a flag is false.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

class RenderSurface;

class GLExtensions {
public:
    explicit GLExtensions(RenderSurface* surface) : d_surface(surface) {}

    // Clears every flag and pointer and fills them again. A test whose
    // makeCurrent fails is skipped and leaves its flag false.
    void probe();
    // Substring search in the GL extension string; false without a context.
    bool hasGLExtension(const char* name);
    // Substring search in the window system's extension string.
    bool hasWindowSystemExtension(const char* name);
    // Whether the stored entry points are still those of the current context
    // (they are valid only for the pixel format they were fetched in).
    bool isStillCurrent();

    // Flags, in probe order.
    bool d_windowSystemString = false;
    bool d_vertexBufferObjects = false;
    bool d_rangeElements = false;
    bool d_pbuffers = false;
    bool d_pixelFormats = false;
    bool d_renderTexture = false;
    bool d_nonPowerOfTwo = false;
    bool d_compressedTextures = false;
    bool d_s3tc = false;
    bool d_multisample = false;
    bool d_swapControl = false;

    // Entry points; null when the extension is absent.
    PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
    PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
    PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
    PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
    PFNGLBUFFERSUBDATAARBPROC glBufferSubDataARB = nullptr;
    PFNGLMAPBUFFERARBPROC glMapBufferARB = nullptr;
    PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB = nullptr;
    PFNGLISBUFFERARBPROC glIsBufferARB = nullptr;
    PFNGLDRAWRANGEELEMENTSEXTPROC glDrawRangeElementsEXT = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE3DARBPROC glCompressedTexImage3DARB = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE1DARBPROC glCompressedTexImage1DARB = nullptr;
    PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC glCompressedTexSubImage3DARB = nullptr;
    PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC glCompressedTexSubImage2DARB = nullptr;
    PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC glCompressedTexSubImage1DARB = nullptr;
    PFNGLGETCOMPRESSEDTEXIMAGEARBPROC glGetCompressedTexImageARB = nullptr;
    PFNGLSAMPLECOVERAGEARBPROC glSampleCoverageARB = nullptr;

private:
    void clear();
    const char* glString();

    RenderSurface* d_surface;  // owner; makes the context current
};
