/*
 * Implements the camera's lazy matrix cache and the conversions built on it. Setters store state
 * and, when it changed, mark the view or projection group of nodes. The camera registers as
 * listener of all six nodes, and its setModified override recomputes the frustum corners before
 * passing the mark on. Matrix getters recompute only while their node is flagged; products and
 * inverses fetch their factors first, so one getter call can refresh several caches. Projection
 * and inverse projection come from derived classes, and the window, NDC, eye and world conversions
 * all go through these cached matrices.
 */
#include "scene3d/view/Camera.h"

#include "math/Matrix4.h"
#include "math/Vector3.h"

#include "scene3d/surface/RenderSurface.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Copies src into dst; true when any value differed.
bool copyChanged(double* dst, const double* src, int count)
{
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        // The copy runs for every element. Because the test is !=, a NaN in either array always
        // counts as a change, so setting a NaN marks its group every time.
        if (dst[i] != src[i]) changed = true;
        dst[i] = src[i];
    }
    return changed;
}

// (x, y, z, 1) through m, divided by the resulting w.
void transformPoint(const double* m, const double p[3], double out[3])
{
    const double in[4] = {p[0], p[1], p[2], 1.0};
    double r[4];
    Camera::transform(m, in, r);
    // Under a perspective matrix w varies with depth, so this division is what maps the NDC cube
    // onto the frustum; a w of 0 gives infinities or NaN.
    for (int i = 0; i < 3; ++i) out[i] = r[i] / r[3];
}

}  // namespace

Camera::Camera()
{
    // NaN corners keep addBounds from using the frustum until the first mark refreshes it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double corners[24];
    for (double& c : corners) c = nan;
    d_frustum.setCorners(corners);

    // The nodes start modified (Modifiable's constructor), so every matrix
    // is computed on first use.
    for (Modifiable* node : {&d_viewProjectionNode, &d_inverseViewProjectionNode, &d_viewNode, &d_inverseViewNode,
                             &d_projectionNode, &d_inverseProjectionNode})
        node->addListener(this);
}

Camera::~Camera() = default;

void Camera::setModified(std::uint32_t mask)
{
    // Reading a matrix may mark a node again (a product whose factor is
    // still stale); that mark must not start a second refresh inside this one.
    if (!d_refreshingFrustum) {
        d_refreshingFrustum = true;
        refreshFrustum();
        d_refreshingFrustum = false;
    }
    Modifiable::setModified(mask);
}

void Camera::refreshFrustum()
{
    // This order differs from getFrustum's. Only d_frustum's bounds are read, so the order does
    // not matter here.
    static const double kNdc[8][3] = {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1},
                                      {-1, 1, 1},  {1, 1, 1},  {1, -1, 1},  {-1, -1, 1}};
    double corners[24];
    // Each unproject calls getInverseViewProjectionMatrix. On the first corner that call may
    // recompute the stale product and mark its node again, the case the guard in setModified
    // absorbs.
    for (int i = 0; i < 8; ++i) unproject(corners + 3 * i, kNdc[i]);
    d_frustum.setCorners(corners);
}

BoundsCalculator<double>& Camera::addBounds(BoundsCalculator<double>& calc)
{
    // The bounds of a box with non-finite corners would be empty or partial;
    // an empty box would even grow the calculator to the whole space.
    const double* corners = d_frustum.getCorners();
    // A single non-finite coordinate drops the whole frustum, such as the NaN the constructor
    // stores.
    for (int i = 0; i < 24; ++i)
        if (!std::isfinite(corners[i])) return calc;
    const BoundingBox3<double>& box = d_frustum.getBoundingBox();
    calc.addBox(box.d_min, box.d_max);
    return calc;
}

void Camera::fitBounds(const BoundingBox3<double>&)
{
    // Nothing is marked, so a matrix already cached keeps the old zoom until a later change marks
    // its group.
    d_zoom = 1.0;
    d_zoomCenter[0] = d_zoomCenter[1] = 0.0;
}

void Camera::getFrustum(Box3<double>& out)
{
    static const double kNdc[8][3] = {{-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}, {1, 1, -1},
                                      {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1}};
    double corners[24];
    for (int i = 0; i < 8; ++i) unproject(corners + 3 * i, kNdc[i]);
    out.setCorners(corners);
}

void Camera::getWindowFrustum(const Viewport& window, Box3<double>& out)
{
    // NDC bounds of the rectangle's outer pixel edges.
    const double x0 = (window.d_x - d_viewport.d_x) * 2.0 / d_viewport.d_width - 1.0;
    const double x1 = (window.d_x + window.d_width - d_viewport.d_x) * 2.0 / d_viewport.d_width - 1.0;
    const double y0 = (window.d_y - d_viewport.d_y) * 2.0 / d_viewport.d_height - 1.0;
    const double y1 = (window.d_y + window.d_height - d_viewport.d_y) * 2.0 / d_viewport.d_height - 1.0;
    const double ndc[8][3] = {{x0, y1, -1}, {x0, y0, -1}, {x1, y0, -1}, {x1, y1, -1},
                              {x0, y1, 1},  {x0, y0, 1},  {x1, y0, 1},  {x1, y1, 1}};
    double corners[24];
    for (int i = 0; i < 8; ++i) unproject(corners + 3 * i, ndc[i]);
    out.setCorners(corners);
}

const double* Camera::getViewProjectionMatrix()
{
    if (d_viewProjectionNode.isModified()) {
        const double* projection = getProjectionMatrix();
        const double* view = getViewMatrix();
        // The product is projection times view; acting on column vectors, the view is applied
        // first.
        multiply(projection, view, d_viewProjection);
        // A factor whose getter left its flag raised was not fully refreshed, so the product stays
        // flagged and is recomputed on the next call. Otherwise the product's own flag is cleared.
        if (d_viewNode.isModified() || d_projectionNode.isModified())
            d_viewProjectionNode.setModified(kAll);
        else
            d_viewProjectionNode.clearModified();
    }
    return d_viewProjection;
}

const double* Camera::getInverseViewProjectionMatrix()
{
    if (d_inverseViewProjectionNode.isModified()) {
        const double* inverseView = getInverseViewMatrix();
        const double* inverseProjection = getInverseProjectionMatrix();
        // The inverse of P * V is V^-1 * P^-1, hence the reversed order of the factors.
        multiply(inverseView, inverseProjection, d_inverseViewProjection);
        if (d_inverseViewNode.isModified() || d_inverseProjectionNode.isModified())
            d_inverseViewProjectionNode.setModified(kAll);
        else
            d_inverseViewProjectionNode.clearModified();
    }
    return d_inverseViewProjection;
}

void Camera::viewBasis(double s[3], double u[3], double f[3]) const
{
    const double forward[3] = {d_target[0] - d_eye[0], d_target[1] - d_eye[1], d_target[2] - d_eye[2]};
    double side[3];
    vec3::cross(forward, d_up, side);
    vec3::normalize(side, s);
    vec3::normalize(d_up, u);
    vec3::normalize(forward, f);
}

const double* Camera::getViewMatrix()
{
    if (d_viewNode.isModified()) {
        double s[3], u[3], f[3];
        viewBasis(s, u, f);
        // Rotation rows s, u, -f, times the translation by -eye.
        double* m = d_view;
        for (int c = 0; c < 3; ++c) {
            m[c] = s[c];
            m[4 + c] = u[c];
            m[8 + c] = -f[c];
            m[12 + c] = 0.0;
        }
        // The translation entries are the rotated -eye. The third row is -f, so its entry is -(-f
        // . eye) = f . eye. Example: eye (0, 0, 5), target at the origin and up (0, 1, 0) give f
        // (0, 0, -1), s (1, 0, 0) and a third row (0, 0, 1, -5). This sends the eye to z 0 and the
        // origin to z -5, in front of the camera.
        m[3] = -vec3::dot(s, d_eye);
        m[7] = -vec3::dot(u, d_eye);
        m[11] = vec3::dot(f, d_eye);
        m[15] = 1.0;
        d_viewNode.clearModified();
    }
    return d_view;
}

const double* Camera::getInverseViewMatrix()
{
    if (d_inverseViewNode.isModified()) {
        double s[3], u[3], f[3];
        viewBasis(s, u, f);
        // Translation by +eye times the transposed rotation (columns s, u, -f).
        double* m = d_inverseView;
        // The transpose is the inverse rotation only when s, u and f are orthonormal. That needs
        // up to be perpendicular to the view direction.
        for (int r = 0; r < 3; ++r) {
            m[4 * r] = s[r];
            m[4 * r + 1] = u[r];
            m[4 * r + 2] = -f[r];
            // The last column is eye, because the eye-space origin maps back to the eye position.
            m[4 * r + 3] = d_eye[r];
        }
        m[12] = m[13] = m[14] = 0.0;
        m[15] = 1.0;
        d_inverseViewNode.clearModified();
    }
    return d_inverseView;
}

void Camera::getRotation(double out[9])
{
    // The rows are s, u and -f from viewBasis, so the third row points from the target towards the
    // eye.
    const double* v = getViewMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[3 * r + c] = v[4 * r + c];
}

bool Camera::bind(RenderSurface* surface)
{
    if (!IBindable::bind(surface)) return false;
    const double* m = getViewProjectionMatrix();
    double columnMajor[16];
    // GL expects column-major arrays, so the row-major product is transposed: row r, column c goes
    // to 4c + r.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) columnMajor[4 * c + r] = m[4 * r + c];
    glMatrixMode(GL_PROJECTION);
    surface->loadProjectionStart();
    // The matrix is multiplied rather than loaded. Whatever loadProjectionStart put into the
    // projection matrix stands on the left, so it acts after the view-projection.
    glMultMatrixd(columnMajor);
    return true;
}

void Camera::markViewGroup()
{
    d_viewNode.setModified(kAll);
    d_viewProjectionNode.setModified(kAll);
    d_inverseViewNode.setModified(kAll);
    // The inverse view-projection node is marked last. A frustum refresh run on this mark then
    // finds every factor already flagged and recomputes from the new state, while refreshes set
    // off by the earlier marks may still read the old inverse.
    d_inverseViewProjectionNode.setModified(kAll);
}

void Camera::markProjectionGroup()
{
    d_projectionNode.setModified(kAll);
    d_viewProjectionNode.setModified(kAll);
    d_inverseProjectionNode.setModified(kAll);
    // This node is marked last here too, for the same reason as in markViewGroup.
    d_inverseViewProjectionNode.setModified(kAll);
}

void Camera::setViewport(const Viewport& viewport)
{
    if (viewport == d_viewport) return;
    d_viewport.d_x = viewport.d_x;
    d_viewport.d_y = viewport.d_y;
    d_viewport.d_width = viewport.d_width;
    d_viewport.d_height = viewport.d_height;
    // setAspect marks the projection group itself only when the ratio changed.
    setAspect(static_cast<double>(viewport.d_width) / static_cast<double>(viewport.d_height));
    // This mark is unconditional, so a rectangle that moved, or was resized at the same ratio,
    // still raises the projection group.
    markProjectionGroup();
}

void Camera::setEye(const double eye[3])
{
    if (copyChanged(d_eye, eye, 3)) markViewGroup();
}

void Camera::setTarget(const double target[3])
{
    if (copyChanged(d_target, target, 3)) markViewGroup();
}

void Camera::setUp(const double up[3])
{
    if (copyChanged(d_up, up, 3)) markViewGroup();
}

void Camera::setNear(double nearDistance)
{
    if (copyChanged(&d_near, &nearDistance, 1)) markProjectionGroup();
}

void Camera::setFar(double farDistance)
{
    if (copyChanged(&d_far, &farDistance, 1)) markProjectionGroup();
}

void Camera::setAspect(double aspect)
{
    if (copyChanged(&d_aspect, &aspect, 1)) markProjectionGroup();
}

void Camera::setZoom(double zoom, const double centre[2])
{
    // The values are stored and marked even when they equal the current ones.
    d_zoom = zoom;
    d_zoomCenter[0] = centre[0];
    d_zoomCenter[1] = centre[1];
    markProjectionGroup();
}

void Camera::setState(const double* state)
{
    // Layout: eye at 0-2, target 3-5, up 6-8, near 9, far 10, zoom 11, zoom centre 12-13. Each
    // setter marks its group on its own, so several changed fields mark a group several times.
    setEye(state);
    setTarget(state + 3);
    setUp(state + 6);
    setNear(state[9]);
    setFar(state[10]);
    // Both copies run before the test. Folding them into one || would leave the centre unstored
    // whenever the zoom changed.
    const bool zoomChanged = copyChanged(&d_zoom, state + 11, 1);
    const bool centreChanged = copyChanged(d_zoomCenter, state + 12, 2);
    if (zoomChanged || centreChanged) markProjectionGroup();
}

void Camera::viewRectangle(double halfHeight, double rect[4]) const
{
    // Example: half height 1, aspect 2 and centre (0.5, 0) give left -1.5, right 2.5, bottom -1
    // and top 1. The zoom itself is not applied here.
    const double halfWidth = halfHeight * d_aspect;
    rect[0] = d_zoomCenter[0] - halfWidth;
    rect[1] = d_zoomCenter[0] + halfWidth;
    rect[2] = d_zoomCenter[1] - halfHeight;
    rect[3] = d_zoomCenter[1] + halfHeight;
}

void Camera::zoomAbout(double factor, const double point[2])
{
    d_zoom *= factor;
    // The point's offset from the centre shrinks by the factor, just as the visible extent does,
    // so the point keeps its place on screen. Example: factor 2, point (1, 0) and centre (0, 0)
    // give the centre (0.5, 0). A factor of 0 divides by zero.
    for (int i = 0; i < 2; ++i) d_zoomCenter[i] = point[i] - (point[i] - d_zoomCenter[i]) / factor;
    markProjectionGroup();
}

void Camera::nearPlanePoint(const int window[2], double out[2])
{
    // Window depth 0 is the near plane, which windowToNdc turns into NDC z -1.
    const double pixel[3] = {static_cast<double>(window[0]), static_cast<double>(window[1]), 0.0};
    double ndc[3];
    windowToNdc(ndc, pixel);
    ndc[2] = -1.0;
    double eye[3];
    unprojectToEye(eye, ndc);
    out[0] = eye[0];
    out[1] = eye[1];
}

void Camera::zoomAt(double factor, const int window[2])
{
    double point[2];
    nearPlanePoint(window, point);
    zoomAbout(factor, point);
}

void Camera::setZoomAt(double zoom, const int window[2])
{
    double point[2];
    nearPlanePoint(window, point);
    // Centring on the point moves it to the middle of the viewport, unlike zoomAt, which keeps it
    // under the pixel.
    d_zoomCenter[0] = point[0];
    d_zoomCenter[1] = point[1];
    d_zoom = zoom;
    markProjectionGroup();
}

void Camera::orbit(double angle, const double axis[3])
{
    // The offset points from the target to the eye. back, right and up become the camera's z, x
    // and y axes in world coordinates, with right = up x offset.
    const double offset[3] = {d_eye[0] - d_target[0], d_eye[1] - d_target[1], d_eye[2] - d_target[2]};
    double back[3], right[3], up[3], side[3];
    vec3::normalize(offset, back);
    vec3::cross(d_up, offset, side);
    vec3::normalize(side, right);
    vec3::normalize(d_up, up);
    double a[3];
    // The camera-space axis is expressed in world coordinates through that basis.
    for (int i = 0; i < 3; ++i) a[i] = right[i] * axis[0] + up[i] * axis[1] + back[i] * axis[2];
    const double len = vec3::length(a);
    // The negated comparison also rejects a NaN length, since NaN fails len > 0.
    if (!(len > 0.0) || !std::isfinite(len)) return;

    // Unit quaternion (w, q): v' = v + 2w (q x v) + 2 q x (q x v).
    const double w = std::cos(angle / 2);
    // Dividing by len normalises the axis, so (w, q) is a unit quaternion whatever the axis
    // length.
    const double sine = std::sin(angle / 2) / len;
    const double q[3] = {a[0] * sine, a[1] * sine, a[2] * sine};
    auto rotate = [&](const double* v, double* out) {
        double t[3], u[3];
        vec3::cross(q, v, t);
        vec3::cross(q, t, u);
        for (int i = 0; i < 3; ++i) out[i] = v[i] + 2 * w * t[i] + 2 * u[i];
    };
    double newOffset[3], newUp[3];
    rotate(offset, newOffset);
    // Up turns with the same rotation, so it keeps its angle to the new offset.
    rotate(d_up, newUp);
    for (int i = 0; i < 3; ++i) {
        d_eye[i] = d_target[i] + newOffset[i];
        d_up[i] = newUp[i];
    }
    markViewGroup();
}

void Camera::getRight(double out[3]) const
{
    const double forward[3] = {d_target[0] - d_eye[0], d_target[1] - d_eye[1], d_target[2] - d_eye[2]};
    // The result's length is |target - eye| * |up|.
    vec3::cross(forward, d_up, out);
}

void Camera::ndcToWindow(double out[3], const double ndc[3]) const
{
    // Example: for a viewport at x 0 with width 800, NDC x -1 maps to 0, 0 maps to 400 and 1 maps
    // to 800. Depth -1..1 maps to 0..1.
    out[0] = (ndc[0] * 0.5 + 0.5) * d_viewport.d_width + d_viewport.d_x;
    out[1] = (ndc[1] * 0.5 + 0.5) * d_viewport.d_height + d_viewport.d_y;
    out[2] = ndc[2] * 0.5 + 0.5;
}

void Camera::windowToNdc(double out[3], const double window[3]) const
{
    out[0] = (window[0] - d_viewport.d_x) * 2.0 / d_viewport.d_width - 1.0;
    out[1] = (window[1] - d_viewport.d_y) * 2.0 / d_viewport.d_height - 1.0;
    // Window depth 0 gives NDC -1 and depth 1 gives 1, the inverse of ndcToWindow.
    out[2] = (window[2] - 0.5) * 2.0;
}

void Camera::unproject(double out[3], const double ndc[3])
{
    transformPoint(getInverseViewProjectionMatrix(), ndc, out);
}

void Camera::unprojectToEye(double out[3], const double ndc[3])
{
    transformPoint(getInverseProjectionMatrix(), ndc, out);
}

void Camera::project(double out[3], const double world[3])
{
    transformPoint(getViewProjectionMatrix(), world, out);
}

void Camera::worldToWindow(double out[3], const double world[3])
{
    double ndc[3];
    project(ndc, world);
    ndcToWindow(out, ndc);
}

void Camera::windowToWorld(double out[3], const double window[3])
{
    double ndc[3];
    windowToNdc(ndc, window);
    unproject(out, ndc);
}

void Camera::transformByViewProjection(double out[4], const double in[4])
{
    transform(getViewProjectionMatrix(), in, out);
}

void Camera::transformByInverseViewProjection(double out[4], const double in[4])
{
    transform(getInverseViewProjectionMatrix(), in, out);
}

void Camera::transformByView(double out[4], const double in[4])
{
    transform(getViewMatrix(), in, out);
}

void Camera::transformByInverseProjection(double out[4], const double in[4])
{
    transform(getInverseProjectionMatrix(), in, out);
}

double Camera::worldLengthOfPixels(double pixels, double windowDepth)
{
    // Both points lie on window row 0 at one depth. Under a perspective projection the same pixel
    // count therefore covers more world length at greater depth.
    const double w0[3] = {0.0, 0.0, windowDepth};
    const double w1[3] = {pixels, 0.0, windowDepth};
    double a[3], b[3];
    windowToWorld(a, w0);
    windowToWorld(b, w1);
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return vec3::length(d);
}

bool Camera::facesViewer(const double face[6], double threshold)
{
    double ray[3];
    // face + 3 is the point and face[0..2] is the normal. With threshold 0, a normal facing back
    // along the ray gives a negative dot and counts as facing the viewer.
    getViewRay(ray, face + 3);
    return vec3::dot(ray, face) <= threshold;
}

void Camera::multiply(const double* a, const double* b, double* out)
{
    mat4::multiply(a, b, out);
}

void Camera::transform(const double* m, const double in[4], double out[4])
{
    mat4::transform(m, in, out);
}
