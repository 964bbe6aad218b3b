/*
 * Keeps the cursor state handed in by setState and, when visible, draws it as a flat overlay in
 * window pixels through a Camera2D bound to the surface. drawOverlay saves the GL enable, line,
 * point and colour state, turns off depth testing, lighting and texturing so the overlay shows
 * over the scene, draws its parts, then restores that state.
 */
#include "mv/CursorTool.h"

#include "scene3d/surface/RenderSurface.h"
#include "scene3d/view/Camera2D.h"

#include <GL/gl.h>

#include <algorithm>

void CursorTool::setState(const State& state)
{
    d_state = state;
    setVisible(state.visible);
}

bool CursorTool::snapped() const
{
    // Exact comparison: a difference in any one coordinate, however small, counts as snapped.
    for (int i = 0; i < 3; ++i)
        if (d_state.worldPoint1[i] != d_state.worldPoint2[i]) return true;
    return false;
}

bool CursorTool::render(RenderSurface* surface)
{
    if (isVisible()) drawOverlay(surface);
    return true;
}

void CursorTool::drawOverlay(RenderSurface* surface)
{
    Camera2D pixels;
    // When the pixel camera cannot bind, nothing is drawn and no GL state is touched.
    if (!pixels.bind(surface)) return;
    const auto size = surface->getSize();
    const State& s = d_state;
    const double x = s.cursor[0], y = s.cursor[1];
    // glPopAttrib restores only these groups; the projection set by bind is left in place.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (s.dragging && s.showRubberBand) {
        // Orders the corners, e.g. anchor (50, 80) and cursor (20, 10) give x 20..50 and y 10..80.
        const double x0 = std::min(s.anchor[0], x), x1 = std::max(s.anchor[0], x);
        const double y0 = std::min(s.anchor[1], y), y1 = std::max(s.anchor[1], y);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(3, 0x3333);
        glColor4fv(s.cursorColor);
        glBegin(GL_LINE_LOOP);
        glVertex2d(x0, y0);
        glVertex2d(x1, y0);
        glVertex2d(x1, y1);
        glVertex2d(x0, y1);
        glEnd();
        glDisable(GL_LINE_STIPPLE);
    }
    if (s.showCrosshair) {
        glLineWidth(1.0f);
        glColor4fv(s.crosshairColor);
        glBegin(GL_LINES);
        glVertex2d(x, 0);
        glVertex2d(x, double(size.second));
        glVertex2d(0, y);
        glVertex2d(double(size.first), y);
        glEnd();
    }
    glColor4fv(s.cursorColor);
    glBegin(GL_LINES);
    // Arms reach 4 pixels either side of the cursor.
    glVertex2d(x, y - 4);
    glVertex2d(x, y + 4);
    glVertex2d(x - 4, y);
    glVertex2d(x + 4, y);
    glEnd();
    if (snapped()) {
        glPointSize(5.0f);
        glColor4fv(s.markColor);
        glBegin(GL_POINTS);
        glVertex2d(x, y);
        glEnd();
    }
    glPopAttrib();
}
