/*
 * Fills a surface's extension flags and entry points from the GL extension string and from the
 * window-system features of its platform context. probe resets everything, then tests each
 * extension in a fixed order and makes the surface current before each test. An extension with
 * entry points counts only when all of them resolve. Later queries search the same strings on
 * demand. isStillCurrent checks whether a stored pointer still matches what the current context
 * resolves.
 */
#include "scene3d/gl/GLExtensions.h"

#include "scene3d/gl/IRenderContext.h"
#include "scene3d/surface/RenderSurface.h"

#include <cstring>

namespace {

template <class F> bool fetch(F& pointer, const char* name)
{
    pointer = reinterpret_cast<F>(platform::getGLProcAddress(name));
    return pointer != nullptr;
}

bool contains(const char* list, const char* name)
{
    // This is a plain substring test, so a name that starts a longer extension also matches:
    // "GL_EXT_texture" is found in "GL_EXT_texture3D".
    return list && name && std::strstr(list, name) != nullptr;
}

platform::GLWindowContext* platformContext(RenderSurface* surface)
{
    auto* gl = dynamic_cast<GLRenderContext*>(surface->getRenderContext());
    // Null when the surface's render context is not a GL one.
    return gl ? gl->d_context.get() : nullptr;
}

}  // namespace

void GLExtensions::clear()
{
    // The surface is saved and put back, so resetting to a fresh object keeps the owner while
    // every flag and pointer returns to false or null.
    RenderSurface* surface = d_surface;
    *this = GLExtensions(surface);
}

const char* GLExtensions::glString()
{
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

void GLExtensions::probe()
{
    clear();
    platform::GLWindowContext* context = platformContext(d_surface);
    platform::WindowSystemFeatures features;
    // Without a platform context the features stay default-constructed.
    if (context) features = context->features();

    if (d_surface->makeCurrent()) d_windowSystemString = features.extensionString;
    if (d_surface->makeCurrent() && contains(glString(), "GL_ARB_vertex_buffer_object")) {
        // Each later fetch comes before `&& all`, so every pointer is tried even after a failure.
        // The flag is set only if all eight resolve.
        bool all = fetch(glBindBufferARB, "glBindBufferARB");
        all = fetch(glDeleteBuffersARB, "glDeleteBuffersARB") && all;
        all = fetch(glGenBuffersARB, "glGenBuffersARB") && all;
        all = fetch(glBufferDataARB, "glBufferDataARB") && all;
        all = fetch(glBufferSubDataARB, "glBufferSubDataARB") && all;
        all = fetch(glMapBufferARB, "glMapBufferARB") && all;
        all = fetch(glUnmapBufferARB, "glUnmapBufferARB") && all;
        all = fetch(glIsBufferARB, "glIsBufferARB") && all;
        d_vertexBufferObjects = all;
    }
    if (d_surface->makeCurrent() && contains(glString(), "GL_EXT_draw_range_elements"))
        d_rangeElements = fetch(glDrawRangeElementsEXT, "glDrawRangeElementsEXT");
    // The pbuffer, pixel-format and render-texture features are taken only when the window system
    // reported an extension string.
    if (d_windowSystemString) {
        if (d_surface->makeCurrent()) d_pbuffers = features.pbuffers;
        if (d_surface->makeCurrent()) d_pixelFormats = features.pixelFormats;
        if (d_surface->makeCurrent()) d_renderTexture = features.renderTexture;
    }
    if (d_surface->makeCurrent()) d_nonPowerOfTwo = contains(glString(), "GL_ARB_texture_non_power_of_two");
    if (d_surface->makeCurrent() && contains(glString(), "GL_ARB_texture_compression")) {
        // As with the buffer calls, all seven compressed-texture entry points must resolve for the
        // flag to be set.
        bool all = fetch(glCompressedTexImage3DARB, "glCompressedTexImage3DARB");
        all = fetch(glCompressedTexImage2DARB, "glCompressedTexImage2DARB") && all;
        all = fetch(glCompressedTexImage1DARB, "glCompressedTexImage1DARB") && all;
        all = fetch(glCompressedTexSubImage3DARB, "glCompressedTexSubImage3DARB") && all;
        all = fetch(glCompressedTexSubImage2DARB, "glCompressedTexSubImage2DARB") && all;
        all = fetch(glCompressedTexSubImage1DARB, "glCompressedTexSubImage1DARB") && all;
        all = fetch(glGetCompressedTexImageARB, "glGetCompressedTexImageARB") && all;
        d_compressedTextures = all;
    }
    if (d_surface->makeCurrent()) d_s3tc = contains(glString(), "GL_EXT_texture_compression_s3tc");
    if (d_surface->makeCurrent() && contains(glString(), "GL_ARB_multisample"))
        d_multisample = fetch(glSampleCoverageARB, "glSampleCoverageARB");
    if (d_windowSystemString && d_surface->makeCurrent()) d_swapControl = features.swapControl;
}

bool GLExtensions::hasGLExtension(const char* name)
{
    return d_surface->makeCurrent() && contains(glString(), name);
}

bool GLExtensions::hasWindowSystemExtension(const char* name)
{
    if (!d_windowSystemString) return false;
    platform::GLWindowContext* context = platformContext(d_surface);
    // Needs both a reported extension string and a GL platform context, or the answer is false.
    return context && d_surface->makeCurrent() && contains(context->windowSystemExtensions(), name);
}

bool GLExtensions::isStillCurrent()
{
    if (!d_surface->makeCurrent()) return false;
    void* bindBuffer = platform::getGLProcAddress("glBindBufferARB");
    // When vertex buffer objects were never found, the stored pointer is null and there is nothing
    // to compare, so the result is true.
    return bindBuffer == reinterpret_cast<void*>(glBindBufferARB) || !d_vertexBufferObjects;
}
