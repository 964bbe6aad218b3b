/*
 * Holds one point with its colour and size, sends at most one notification per setPoint call,
 * reports the point to the scene's bounds and draws it as a smoothed, blended GL point.
 */
#include "mv/PointDisplay.h"

#include <GL/gl.h>

#include <cstring>

void PointDisplay::setPoint(bool visible, const double position[3], const float rgba[4], float size)
{
    // Compared bit by bit: a NaN sent again is no change.
    const bool changed = std::memcmp(d_position, position, sizeof d_position) != 0 ||
                         std::memcmp(d_color, rgba, sizeof d_color) != 0 ||
                         std::memcmp(&d_size, &size, sizeof d_size) != 0;
    std::memcpy(d_position, position, sizeof d_position);
    std::memcpy(d_color, rgba, sizeof d_color);
    d_size = size;
    // A change of visibility is announced through setVisible alone; otherwise all bits are set
    // only when some byte of the position, colour or size differed.
    if (visible != IRenderable::isVisible())
        setVisible(visible);
    else if (changed)
        setModified(kAll);
}

BoundsCalculator<double>& PointDisplay::addBounds(BoundsCalculator<double>& calc)
{
    calc.addPoint(d_position);
    return calc;
}

bool PointDisplay::render(RenderSurface*)
{
    // GL refuses sizes that are not positive.
    if (!isVisible() || !(d_size > 0)) return true;
    // The pushed groups restore lighting, blending, point smoothing, point size and the current
    // colour after the single vertex.
    glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POINT_SMOOTH);
    glPointSize(d_size);
    glColor4fv(d_color);
    glBegin(GL_POINTS);
    glVertex3dv(d_position);
    glEnd();
    glPopAttrib();
    return true;
}
