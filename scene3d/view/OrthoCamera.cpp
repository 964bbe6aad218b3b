/*
 * Computes the parallel projection and its closed-form inverse lazily: each matrix is rebuilt only
 * while its dependency node is marked modified, and then the node is cleared. The half-height
 * passed to `viewRectangle` is d_viewHeight / 2 / d_zoom. Depth is measured along the unnormalised
 * vector target − eye, and `projectToDepth` divides by that vector's squared length to match.
 * `fitBounds` keeps the view orientation and moves the eye and target to frame the box.
 */
#include "scene3d/view/OrthoCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

void OrthoCamera::setViewHeight(double height)
{
    // An unchanged height leaves the cached matrices valid.
    if (height != d_viewHeight) {
        d_viewHeight = height;
        markProjectionGroup();
    }
}

const double* OrthoCamera::getProjectionMatrix()
{
    // The returned pointer is to member storage, which is overwritten the next time the node is
    // marked and this method is called.
    if (d_projectionNode.isModified()) {
        double rect[4];
        // Example: view height 10 at zoom 2 gives a half-height of 2.5. `viewRectangle` fills in
        // left, right, bottom and top.
        viewRectangle(d_viewHeight / 2 / d_zoom, rect);
        const double l = rect[0], r = rect[1], b = rect[2], t = rect[3], n = d_near, f = d_far;
        double* m = d_projection;
        std::fill(m, m + 16, 0.0);
        // Row-major layout, so the translations sit in m[3], m[7] and m[11]. Example: l = −2 and r
        // = 2 give m[0] = 0.5 and m[3] = 0.
        m[0] = 2 / (r - l);
        m[3] = -(r + l) / (r - l);
        m[5] = 2 / (t - b);
        m[7] = -(t + b) / (t - b);
        m[10] = -2 / (f - n);
        m[11] = -(f + n) / (f - n);
        m[15] = 1;
        d_projectionNode.clearModified();
    }
    return d_projection;
}

const double* OrthoCamera::getInverseProjectionMatrix()
{
    if (d_inverseProjectionNode.isModified()) {
        double rect[4];
        viewRectangle(d_viewHeight / 2 / d_zoom, rect);
        const double l = rect[0], r = rect[1], b = rect[2], t = rect[3], n = d_near, f = d_far;
        double* m = d_inverseProjection;
        std::fill(m, m + 16, 0.0);
        // Each scale is the reciprocal of the projection's and each offset undoes its translation,
        // for example x = (r − l)/2 · x' + (r + l)/2, so no general inversion is needed.
        m[0] = (r - l) / 2;
        m[3] = (r + l) / 2;
        m[5] = (t - b) / 2;
        m[7] = (t + b) / 2;
        m[10] = -(f - n) / 2;
        m[11] = -(f + n) / 2;
        m[15] = 1;
        d_inverseProjectionNode.clearModified();
    }
    return d_inverseProjection;
}

double OrthoCamera::getWindowDepth(double distance)
{
    // Linear in distance: near maps to 0 and far to 1. Example: near 5, far 25 and distance 15
    // give 0.5.
    return (distance - d_near) / (d_far - d_near);
}

void OrthoCamera::getViewRay(double direction[3], const double*)
{
    for (int i = 0; i < 3; ++i) direction[i] = d_target[i] - d_eye[i];
}

double OrthoCamera::getDepth(const double point[3])
{
    double depth = 0;
    // The result is the distance along the view direction scaled by |target − eye|, so it is only
    // meaningful compared with other values from this method.
    for (int i = 0; i < 3; ++i) depth += (point[i] - d_eye[i]) * (d_target[i] - d_eye[i]);
    return depth;
}

void OrthoCamera::projectToDepth(double out[3], const double reference[3], const double point[3])
{
    // Moving by s along v changes the depth key by s |v|^2, so the step is
    // divided by |v|^2; a unit view vector needs no division.
    double v[3];
    getViewRay(v, point);
    const double lengthSquared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // Example: v = (0, 0, −2) gives |v|² = 4. A depth gap of 8 gives a step of 2, so the point
    // moves by (0, 0, −4), which changes its depth by exactly 8.
    const double step = (getDepth(reference) - getDepth(point)) / lengthSquared;
    for (int i = 0; i < 3; ++i) out[i] = point[i] + v[i] * step;
}

void OrthoCamera::fitBounds(const BoundingBox3<double>& box)
{
    Camera::fitBounds(box);

    // Extents of the box along right, up and back.
    double rotation[9];
    // Each rotation row dotted with a corner gives that corner's coordinate on one view axis. Bits
    // 4, 2 and 1 of i choose max or min in x, y and z across the 8 corners.
    getRotation(rotation);
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::numeric_limits<double>::infinity();
        hi[k] = -std::numeric_limits<double>::infinity();
    }
    for (int i = 0; i < 8; ++i) {
        const double corner[3] = {(i & 4) ? box.d_max[0] : box.d_min[0], (i & 2) ? box.d_max[1] : box.d_min[1],
                                  (i & 1) ? box.d_max[2] : box.d_min[2]};
        for (int k = 0; k < 3; ++k) {
            const double r =
                rotation[3 * k] * corner[0] + rotation[3 * k + 1] * corner[1] + rotation[3 * k + 2] * corner[2];
            lo[k] = std::min(lo[k], r);
            hi[k] = std::max(hi[k], r);
        }
    }
    const double width = hi[0] - lo[0], height = hi[1] - lo[1], depth = hi[2] - lo[2];

    // Aspect taken as viewport height over width. If the box is relatively taller than the
    // viewport, its height is fitted; otherwise its width scaled to that aspect is. Example: a box
    // 20 wide and 5 high in an 800×400 viewport gives a ratio of 0.5; 0.25 < 0.5, so the view
    // height is 1.1 · 10 = 11.
    const double viewRatio = static_cast<double>(d_viewport.d_height) / static_cast<double>(d_viewport.d_width);
    d_viewHeight = 1.1 * (height / width >= viewRatio ? height : width * viewRatio);
    markProjectionGroup();

    double forward[3], centre[3];
    for (int k = 0; k < 3; ++k) {
        forward[k] = d_target[k] - d_eye[k];
        centre[k] = (box.d_min[k] + box.d_max[k]) / 2;
    }
    const double length = std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
    // The eye sits depth/2 + 10 back from the centre along the current view direction, so the box
    // spans distances 10 to depth + 10.
    const double distance = depth / 2 + 10.0;
    for (int k = 0; k < 3; ++k) d_eye[k] = centre[k] - forward[k] / length * distance;
    markViewGroup();
    for (int k = 0; k < 3; ++k) d_target[k] = centre[k];
    markViewGroup();
    // Near 5 and far depth + 15 leave 5 units spare on each side. Example: depth 4 puts the box at
    // 10 to 14, with near 5 and far 19.
    d_near = 5.0;
    markProjectionGroup();
    d_far = depth + 15.0;
    markProjectionGroup();
}
