/*
 * Exposes a surface's back buffer through the image interface. The size comes from the surface,
 * and copyToTexture fills part of the texture bound to GL_TEXTURE_2D in the current context from
 * that buffer.
 */
#include "scene3d/surface/ColorBufferImage.h"

#include "scene3d/surface/RenderSurface.h"

#include <GL/gl.h>

#include <algorithm>

std::pair<std::uint32_t, std::uint32_t> ColorBufferImage::getSize() const
{
    return d_surface->getSize();
}

bool ColorBufferImage::copyToTexture(std::uint32_t dstX, std::uint32_t dstY, std::uint32_t srcX, std::uint32_t srcY,
                                     std::uint32_t width, std::uint32_t height, std::uint32_t level)
{
    const auto size = getSize();
    // Only the origin must lie inside the surface; the width and height are clipped next.
    if (level != 0 || srcX >= size.first || srcY >= size.second || width == 0 || height == 0) return false;
    // For example, a 640-wide surface with srcX 600 and width 100 copies 40 columns.
    width = std::min(width, size.first - srcX);
    height = std::min(height, size.second - srcY);

    // GL_PIXEL_MODE_BIT saves the read buffer and GL_ENABLE_BIT saves the scissor switch, so both
    // are restored afterwards.
    glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT | GL_PIXEL_MODE_BIT);
    glReadBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(dstX), static_cast<GLint>(dstY), static_cast<GLint>(srcX),
                        static_cast<GLint>(srcY), static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glPopAttrib();
    return true;
}
