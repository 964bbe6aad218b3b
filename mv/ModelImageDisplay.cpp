/*
 * Places a raster image in the model from a calibration. setCalibration builds a
 * scale-and-translate matrix, checks every entry for finiteness and only then passes it to the
 * RasterObj base. d_placed gates visibility, bounds and both render passes, and rendering
 * delegates to the base with lighting off.
 */
#include "mv/ModelImageDisplay.h"

#include <GL/gl.h>

#include <cmath>

ModelImageDisplay::ModelImageDisplay()
{
    setCompress(true);
    setFilters(3, 1);
}

double ModelImageDisplay::getScale() const
{
    const Calibration& c = d_calibration;
    // Reference points (0, 0) and (200, 0) with distance 10 give 0.05 model units per pixel.
    return c.refDistance / std::hypot(c.refX2 - c.refX1, c.refY2 - c.refY1);
}

void ModelImageDisplay::setCalibration(bool visible, const Calibration& calibration)
{
    Object3D::setVisible(visible);
    d_calibration = calibration;
    const Calibration& c = d_calibration;
    const double s = getScale();
    // With s = 0.05, anchor (100, 40) and model point (3, 7), the translation is (-2, 5).
    const float matrix[16] = {float(s), 0,        0, float(c.modelX - s * c.anchorX),
                              0,        float(s), 0, float(c.modelY - s * c.anchorY),
                              0,        0,        1, float(c.elevation),
                              0,        0,        0, 1};
    bool finite = true;
    // Coinciding reference points make s infinite or NaN, which fails this check.
    for (float v : matrix) finite = finite && std::isfinite(v);
    d_placed = finite;
    // The last good placement stays in the matrix; it is not shown while unplaced.
    if (finite) setMatrix(matrix);
    // A NaN opacity would choose neither pass.
    const float alpha = std::isnan(c.opacity) ? 1.0f : c.opacity;
    setColor(1, 1, 1, alpha);
    setModified(kAll);
}

bool ModelImageDisplay::isVisible() const
{
    return d_placed && RasterObj::isVisible();
}

BoundsCalculator<double>& ModelImageDisplay::addBounds(BoundsCalculator<double>& calc)
{
    if (!d_placed) return calc;
    return RasterObj::addBounds(calc);
}

bool ModelImageDisplay::render(RenderSurface* surface)
{
    // Skipping still reports success; an unplaced display never reaches the base.
    if (!isVisible() || !getRasterImg()) return true;
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    // The result of the base pass is passed on after the lighting state is restored.
    const bool drawn = RasterObj::render(surface);
    glPopAttrib();
    return drawn;
}

bool ModelImageDisplay::renderBlended(RenderSurface* surface)
{
    if (!isVisible() || !getRasterImg()) return true;
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    const bool drawn = RasterObj::renderBlended(surface);
    glPopAttrib();
    return drawn;
}
