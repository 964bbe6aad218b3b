/*
 * Computes a perspective frustum and its closed-form inverse lazily from a view rectangle of
 * half-height tan(fovInUse / 2) · near / zoom, rebuilding each only while its node is marked
 * modified. Depth is the straight-line distance from the eye. `projectToDepth` goes through window
 * coordinates using the camera's project and unproject. `fitBounds` discards the current
 * orientation and frames the box's bounding sphere from +z.
 */
#include "scene3d/view/PerspectiveCamera.h"

#include <algorithm>
#include <cmath>

void PerspectiveCamera::setFieldOfView(double fieldOfView)
{
    // Both values are compared, so setting the stored field of view again still brings a diverged
    // in-use value back into line.
    if (fieldOfView != d_fieldOfView || fieldOfView != d_fieldOfViewInUse) {
        d_fieldOfView = fieldOfView;
        d_fieldOfViewInUse = fieldOfView;
        markProjectionGroup();
    }
}

const double* PerspectiveCamera::getProjectionMatrix()
{
    if (d_projectionNode.isModified()) {
        double rect[4];
        // Example: a 90° field of view (π/2), near 0.1 and zoom 1 give a half-height of tan(π/4) ·
        // 0.1 = 0.1.
        viewRectangle(std::tan(d_fieldOfViewInUse / 2) * d_near / d_zoom, rect);
        const double l = rect[0], r = rect[1], b = rect[2], t = rect[3], n = d_near, f = d_far;
        double* m = d_projection;
        std::fill(m, m + 16, 0.0);
        // Row-major frustum. m[14] = −1 puts −z into w, which produces the perspective divide.
        m[0] = 2 * n / (r - l);
        m[2] = (r + l) / (r - l);
        m[5] = 2 * n / (t - b);
        m[6] = (t + b) / (t - b);
        m[10] = -(f + n) / (f - n);
        m[11] = -2 * f * n / (f - n);
        m[14] = -1;
        d_projectionNode.clearModified();
    }
    return d_projection;
}

const double* PerspectiveCamera::getInverseProjectionMatrix()
{
    if (d_inverseProjectionNode.isModified()) {
        double rect[4];
        viewRectangle(std::tan(d_fieldOfViewInUse / 2) * d_near / d_zoom, rect);
        const double l = rect[0], r = rect[1], b = rect[2], t = rect[3], n = d_near, f = d_far;
        double* m = d_inverseProjection;
        std::fill(m, m + 16, 0.0);
        // Closed-form inverse. The last two rows mix z and w, so unprojecting needs the divide by
        // the resulting w.
        m[0] = (r - l) / (2 * n);
        m[3] = (r + l) / (2 * n);
        m[5] = (t - b) / (2 * n);
        m[7] = (t + b) / (2 * n);
        m[11] = -1;
        m[14] = -(f - n) / (2 * f * n);
        m[15] = (f + n) / (2 * f * n);
        d_inverseProjectionNode.clearModified();
    }
    return d_inverseProjection;
}

double PerspectiveCamera::getWindowDepth(double distance)
{
    // Not linear: near maps to 0 and far to 1, with most of the range close to near. Example: near
    // 1, far 100 and distance 2 give 100 / 198 ≈ 0.505.
    return d_far * (distance - d_near) / (distance * (d_far - d_near));
}

void PerspectiveCamera::getViewRay(double direction[3], const double point[3])
{
    for (int i = 0; i < 3; ++i) direction[i] = point[i] - d_eye[i];
}

double PerspectiveCamera::getDepth(const double point[3])
{
    double d[3];
    getViewRay(d, point);
    // Euclidean distance, so points of equal depth lie on a sphere around the eye rather than on a
    // plane.
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void PerspectiveCamera::projectToDepth(double out[3], const double reference[3], const double point[3])
{
    // Keeps the point's window x and y, takes the window depth of `reference`, and maps the result
    // back to world space.
    double ndc[3], referenceNdc[3];
    project(ndc, point);
    project(referenceNdc, reference);
    ndc[2] = referenceNdc[2];
    unproject(out, ndc);
}

void PerspectiveCamera::fitBounds(const BoundingBox3<double>& box)
{
    Camera::fitBounds(box);
    // Fitting discards any field of view that was in use and goes back to the one last set.
    d_fieldOfViewInUse = d_fieldOfView;

    double centre[3], diagonal[3];
    for (int k = 0; k < 3; ++k) {
        centre[k] = (box.d_min[k] + box.d_max[k]) / 2;
        diagonal[k] = box.d_max[k] - box.d_min[k];
    }
    // Half the box diagonal is the radius of its bounding sphere. A distance of radius /
    // sin(fov/2) makes the sphere touch the vertical edges of the view. Example: a 2×2×2 box gives
    // a radius ≈ 1.73; at a 60° field of view, sin 30° = 0.5, so the distance ≈ 3.46.
    const double radius =
        std::sqrt(diagonal[0] * diagonal[0] + diagonal[1] * diagonal[1] + diagonal[2] * diagonal[2]) / 2;
    const double distance = radius / std::sin(d_fieldOfViewInUse / 2);

    d_eye[0] = centre[0];
    d_eye[1] = centre[1];
    d_eye[2] = centre[2] + distance;
    markViewGroup();
    std::copy(centre, centre + 3, d_target);
    markViewGroup();
    d_up[0] = 0.0;
    d_up[1] = 1.0;
    d_up[2] = 0.0;
    markViewGroup();
    // Near never exceeds 0.1 and shrinks further when the sphere comes closer; far is at least
    // 10000.
    d_near = std::min(distance - radius, 0.1);
    markProjectionGroup();
    d_far = std::max(distance + radius, 10000.0);
    markProjectionGroup();
}
