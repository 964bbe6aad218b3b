/*
 * Draws the origin's lines when the camera looks along an axis. render gets the camera's unit view
 * direction from viewDirection and the axis from viewAxis, moves the origin point to the middle of
 * the view volume along that axis, and draws two lines along each other axis. set must supply a
 * camera before anything is drawn, and the camera's bounds, eye and target are read again every
 * frame.
 */
#include "mv/Origin.h"

#include "scene3d/view/Camera.h"

#include <GL/gl.h>

#include <cmath>

Origin::~Origin()
{
    if (d_camera) d_camera->unref();
}

void Origin::set(const double position[3], const float rgba[4], bool visible, Camera* camera)
{
    for (int i = 0; i < 3; ++i) d_position[i] = position[i];
    for (int i = 0; i < 4; ++i) d_color[i] = rgba[i];
    setVisible(visible);
    RefObject::assign(d_camera, camera);
    setModified(kAll);
}

int Origin::viewAxis(const double d[3])
{
    // Because d has unit length, |d[axis]| near 1 means the other two components are near 0; e.g.
    // d = (0, 0.005, -0.99999) gives ||d[2]| - 1| = 1e-5 <= 0.01, so axis 2.
    for (int axis = 2; axis >= 0; --axis)
        if (std::fabs(std::fabs(d[axis]) - 1.0) <= kAxisTolerance) return axis;
    return -1;
}

bool Origin::viewDirection(const Camera& camera, double d[3])
{
    const double* eye = camera.getEye();
    const double* target = camera.getTarget();
    for (int i = 0; i < 3; ++i) d[i] = target[i] - eye[i];
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Rejects an eye equal to the target (length 0) and a NaN or overflowing length, so the
    // division below never gives non-finite components.
    if (!(length > 0) || !std::isfinite(length)) return false;
    for (int i = 0; i < 3; ++i) d[i] /= length;
    return true;
}

bool Origin::render(RenderSurface*)
{
    if (!isVisible() || !d_camera) return true;
    const BoundingBox3<double> bounds = d_camera->getBounds();
    double d[3];
    if (!bounds.isValid() || !viewDirection(*d_camera, d)) return true;
    const int axis = viewAxis(d);
    if (axis < 0) return true;
    double from[3] = {d_position[0], d_position[1], d_position[2]};
    // e.g. axis 2 with bounds z in [-10, 30] puts the point at z = 10, whatever the origin's own
    // z.
    from[axis] = (bounds.d_min[axis] + bounds.d_max[axis]) / 2;

    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    glColor4fv(d_color);
    glBegin(GL_LINES);
    for (int across = 0; across < 3; ++across) {
        if (across == axis) continue;
        for (const double sign : {1.0, -1.0}) {
            // With w = 0 the second vertex is a direction, so each line runs from the point toward
            // that axis's vanishing point, however large the bounds are.
            double towards[4] = {0, 0, 0, 0};  // a point at infinity
            towards[across] = sign;
            glVertex4d(from[0], from[1], from[2], 1.0);
            glVertex4dv(towards);
        }
    }
    glEnd();
    glPopAttrib();
    return true;
}
