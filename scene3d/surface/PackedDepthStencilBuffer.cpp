/*
 * Saves the whole depth-stencil buffer of a 24/8 surface with glReadPixels and draws a clipped
 * part of it back with glDrawPixels, writing only depth and stencil. Restore does nothing until a
 * save has succeeded. Discard frees the pixels, so restore fails again until the next save.
 */
#include "scene3d/surface/PackedDepthStencilBuffer.h"

#include "scene3d/surface/ConcreteRenderSurface.h"
#include "scene3d/gl/GLErrors.h"
#include "scene3d/gl/GLExtensions.h"

#include <GL/gl.h>
#include <GL/glext.h>

bool PackedDepthStencilBuffer::save()
{
    auto* surface = dynamic_cast<ConcreteRenderSurface*>(d_surface);
    GLExtensions* ext = d_surface->getExtensions();
    if (!surface || !ext || !ext->hasGLExtension("GL_NV_packed_depth_stencil")) return false;
    const PixelFormatInfo& format = surface->pixelFormat();
    // Only a 24-bit depth and 8-bit stencil format matches the packed GL_UNSIGNED_INT_24_8_NV
    // layout of one u32 per pixel.
    if (format.stencilBits != 8 || format.depthBits != 24 || !d_surface->makeCurrent()) return false;

    auto size = d_surface->getSize();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.first) * size.second);
    drainGLErrors();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, static_cast<GLsizei>(size.first), static_cast<GLsizei>(size.second), GL_DEPTH_STENCIL_NV,
                 GL_UNSIGNED_INT_24_8_NV, pixels.data());
    if (glGetError() != GL_NO_ERROR) return false;  // the previous pixels stay
    // The new pixels replace the old ones only after a clean read.
    d_pixels.swap(pixels);
    d_width = size.first;
    d_height = size.second;
    setModified(kAll);
    return true;
}

bool PackedDepthStencilBuffer::restore(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
{
    if (d_pixels.empty() || !d_surface->makeCurrent()) return false;
    // Only what was saved can be drawn back.
    if (x >= d_width || y >= d_height) return width == 0 || height == 0;
    if (width > d_width - x) width = d_width - x;
    if (height > d_height - y) height = d_height - y;
    auto size = d_surface->getSize();
    if (size.first == 0 || size.second == 0) return false;

    drainGLErrors();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // With identity matrices, pixel x maps to 2x/width - 1 in clip space: x 320 of 640 gives 0,
    // the centre. The caller's matrices are restored right after.
    glRasterPos2f(2.0f * x / size.first - 1.0f, 2.0f * y / size.second - 1.0f);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Rows of the sub-rectangle are read out of the full saved width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(d_width));
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, static_cast<GLint>(x));
    glPixelStorei(GL_UNPACK_SKIP_ROWS, static_cast<GLint>(y));
    glDrawPixels(static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_DEPTH_STENCIL_NV,
                 GL_UNSIGNED_INT_24_8_NV, d_pixels.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glFlush();
    return glGetError() == GL_NO_ERROR;
}

void PackedDepthStencilBuffer::discard()
{
    // Swapping with an empty vector frees the capacity, which clear would keep.
    std::vector<std::uint32_t>().swap(d_pixels);
    d_width = 0;
    d_height = 0;
}
