/*
 * Places a shared RasterImg in a scene. setImage swaps the counted RasterImg along with the
 * listener registration. render and renderBlended pick the pass from the colour's alpha and the
 * image's alpha. draw sets the matrix, colour and this object's texture settings before handing
 * the pixel bounds to the RasterImg. addBounds moves the four picture corners by the same matrix,
 * and each setter records its value and marks the object modified.
 */
#include "scene3d/image/RasterObj.h"

#include "scene3d/image/IImage.h"
#include "scene3d/image/RasterImg.h"
#include "scene3d/surface/RenderSurface.h"

#include <GL/gl.h>

#include <algorithm>

RasterObj::RasterObj() = default;

RasterObj::~RasterObj()
{
    // The listener is removed before the reference is dropped, because unref may destroy the
    // RasterImg.
    if (d_rasterImg) {
        d_rasterImg->removeListener(this);
        d_rasterImg->unref();
    }
}

IImage* RasterObj::getImage() const
{
    return d_rasterImg ? d_rasterImg->image() : nullptr;
}

void RasterObj::setImage(IImage* image)
{
    // Setting the same image again keeps the RasterImg and sends no notice.
    if (image == getImage()) return;
    if (d_rasterImg) {
        d_rasterImg->removeListener(this);
        d_rasterImg->unref();
        d_rasterImg = nullptr;
    }
    if (image) {
        d_rasterImg = RasterImg::forImage(image);
        // The shared RasterImg takes this object's settings at once.
        d_rasterImg->setParams(d_params);
        d_rasterImg->addListener(this);
    }
    setModified(kAll);
}

bool RasterObj::isTranslucent() const
{
    const IImage* image = getImage();
    // For example, colour alpha 0.5 puts the picture in the blended pass even when the image is
    // opaque.
    return d_color[3] < 1.0f || (image && image->hasAlpha());
}

bool RasterObj::render(RenderSurface* surface)
{
    if (!IRenderable::render(surface)) return false;
    // An opaque picture draws here; a translucent one returns true and waits for renderBlended.
    return isTranslucent() ? true : draw(surface);
}

bool RasterObj::renderBlended(RenderSurface* surface)
{
    if (!IRenderable::renderBlended(surface)) return false;
    return isTranslucent() ? draw(surface) : true;
}

bool RasterObj::draw(RenderSurface* surface)
{
    if (!d_rasterImg) return true;
    const auto size = d_rasterImg->size();
    return draw(surface, 0, 0, static_cast<std::int64_t>(size.first) - 1, static_cast<std::int64_t>(size.second) - 1);
}

bool RasterObj::draw(RenderSurface* surface, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    // Objects that are invisible or have no image count as drawn.
    if (!d_rasterImg || !isVisible()) return true;
    if (!surface || !surface->makeCurrent()) return false;
    glPushAttrib(GL_ENABLE_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // GL takes matrices column by column.
    float columnMajor[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) columnMajor[column * 4 + row] = d_matrix[row * 4 + column];
    glMultMatrixf(columnMajor);
    // With culling off, the picture also shows from behind.
    glDisable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    if (d_highlighted)
        glColor4f(1.0f, 1.0f, 0.0f, d_color[3]);
    else
        glColor4fv(d_color);
    // Settings are pushed again because other objects sharing this RasterImg may have changed
    // them.
    d_rasterImg->setParams(d_params);
    const bool drawn = d_rasterImg->draw(surface, x0, y0, x1, y1);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    return drawn;
}

BoundsCalculator<double>& RasterObj::addBounds(BoundsCalculator<double>& calc)
{
    if (!d_rasterImg) return calc;
    const auto size = d_rasterImg->size();
    const double corners[4][2] = {{0.0, 0.0},
                                  {static_cast<double>(size.first), 0.0},
                                  {static_cast<double>(size.first), static_cast<double>(size.second)},
                                  {0.0, static_cast<double>(size.second)}};
    const float* m = d_matrix;
    for (const auto& c : corners) {
        // The corners are (x, y, 0, 1), so the matrix's z column (m[2], m[6], m[10], m[14]) drops
        // out.
        const double x = m[0] * c[0] + m[1] * c[1] + m[3];
        const double y = m[4] * c[0] + m[5] * c[1] + m[7];
        const double z = m[8] * c[0] + m[9] * c[1] + m[11];
        const double w = m[12] * c[0] + m[13] * c[1] + m[15];
        if (w == 0.0) continue;  // a point at infinity bounds nothing
        calc.addPoint(x / w, y / w, z / w);
    }
    return calc;
}

void RasterObj::setCompress(bool compress)
{
    d_params.d_compress = compress;
    if (d_rasterImg) d_rasterImg->setCompress(compress);
    setModified(kAll);
}

void RasterObj::setFilters(std::uint32_t minFilter, std::uint32_t magFilter)
{
    d_params.d_minFilter = minFilter;
    d_params.d_magFilter = magFilter;
    if (d_rasterImg) d_rasterImg->setFilters(minFilter, magFilter);
    setModified(kAll);
}

void RasterObj::setMaxLevels(std::uint32_t levels)
{
    d_params.d_maxLevels = levels;
    if (d_rasterImg) d_rasterImg->setMaxLevels(levels);
    setModified(kAll);
}

void RasterObj::setHighlighted(bool highlighted)
{
    if (highlighted == d_highlighted) return;
    d_highlighted = highlighted;
    setModified(kAll);
}

void RasterObj::setMatrix(const float* matrix)
{
    std::copy(matrix, matrix + 16, d_matrix);
    setModified(kAll);
}

void RasterObj::setColor(float red, float green, float blue, float alpha)
{
    d_color[0] = red;
    d_color[1] = green;
    d_color[2] = blue;
    d_color[3] = alpha;
    setModified(kAll);
}
