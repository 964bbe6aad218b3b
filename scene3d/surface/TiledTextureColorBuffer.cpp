#include "scene3d/surface/TiledTextureColorBuffer.h"

#include "scene3d/surface/ColorBufferImage.h"
#include "scene3d/image/RasterImg.h"
#include "scene3d/surface/RenderSurface.h"

#include <GL/gl.h>

#include <algorithm>

namespace {
constexpr std::uint32_t kNearest = 0;  // TextureParams filter code
}

TiledTextureColorBuffer::TiledTextureColorBuffer(RenderSurface* surface)
    : IColorBuffer(surface), d_image(new ColorBufferImage(surface))
{
    // Exact copies: no lossy compression, no reduced levels, no blending of texels.
    setCompress(false);
    setMaxLevels(1);
    setFilters(kNearest, kNearest);
    setImage(d_image);
}

TiledTextureColorBuffer::~TiledTextureColorBuffer()
{
    setImage(nullptr);
    d_image->unref();
}

bool TiledTextureColorBuffer::save()
{
    RenderSurface* surface = IFrameBuffer::d_surface;
    d_savedWidth = 0;
    d_savedHeight = 0;
    RasterImg* raster = getRasterImg();
    if (!raster || !surface->makeCurrent()) return false;
    const auto size = surface->getSize();
    d_image->setModified(kAll);
    glPushAttrib(GL_TEXTURE_BIT);  // the caller's texture bindings
    const bool built = raster->build(surface);
    glPopAttrib();
    if (!built) return false;
    d_savedWidth = size.first;
    d_savedHeight = size.second;
    IColorBuffer::setModified(kAll);
    return true;
}

bool TiledTextureColorBuffer::restore(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
{
    RenderSurface* surface = IFrameBuffer::d_surface;
    if (d_savedWidth == 0 || d_savedHeight == 0 || !surface->makeCurrent()) return false;
    // Only what was saved can be drawn back.
    if (x >= d_savedWidth || y >= d_savedHeight) return true;
    width = std::min(width, d_savedWidth - x);
    height = std::min(height, d_savedHeight - y);
    if (width == 0 || height == 0) return true;
    const auto size = surface->getSize();

    // Some drivers lose the current colour when a pop turns lighting back
    // on, so it is kept by hand as well. Lighting state is pushed because
    // colour-material tracking changes the materials.
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT |
                 GL_TEXTURE_BIT | GL_LIGHTING_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    // The texels replace the pixels whatever blending or lighting is set.
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // One unit per pixel over the whole surface.
    glViewport(0, 0, static_cast<GLsizei>(size.first), static_cast<GLsizei>(size.second));
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, size.first, 0.0, size.second, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const bool drawn =
        draw(surface, x, y, static_cast<std::int64_t>(x) + width - 1, static_cast<std::int64_t>(y) + height - 1);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glColor4fv(colour);
    return drawn;
}

void TiledTextureColorBuffer::discard()
{
    if (RasterImg* raster = getRasterImg()) raster->dropTiles();
    d_savedWidth = 0;
    d_savedHeight = 0;
}
