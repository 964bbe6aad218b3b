// Camera: the abstract viewing transform. Holds eye, target and up, the clip
// distances, a zoom with its centre and the viewport it renders into, and
// derives from them, lazily, the view and projection matrices, their product,
// the three inverses and the view frustum.
//
// Conventions: right-handed world coordinates; 4 x 4 matrices of 16 doubles,
// row-major (row r, column c at 4r + c), acting on column vectors. NDC run
// from -1 to 1 on every axis; window coordinates are pixels of the surface
// with y counted from the bottom, window depth runs from 0 (near) to 1 (far).
//
// Caching: each cached matrix has a modification node whose flag says the
// matrix is stale; a getter recomputes only while its flag is raised. A state
// change marks one of two fixed groups of nodes (markViewGroup,
// markProjectionGroup), the inverse view-projection node always last. The
// camera listens to all six nodes: every mark reaches setModified, which
// refreshes the frustum and then notifies the camera's own listeners.
//
// Degenerate state is not checked: a zero-size viewport, an up vector
// parallel to the view direction or a zero-size fit box give non-finite
// matrices, which are passed on as computed.
#pragma once

#include "math/Box3.h"
#include "core/BoundingBox3.h"
#include "scene3d/surface/IBindable.h"
#include "core/Modifiable.h"
#include "core/Object3D.h"
#include "scene3d/surface/Viewport.h"

#include <cstdint>

class Camera : public Object3D, public IBindable {
public:
    Camera();
    ~Camera() override;

    // Refreshes the frustum, then notifies as Modifiable does.
    void setModified(std::uint32_t mask) override;
    // Grows the calculator by the bounds of the frustum; a camera whose
    // frustum is not finite adds nothing.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;

    // Fits the view to the box. The base only resets the zoom to 1 and its
    // centre to (0, 0), without marking anything.
    virtual void fitBounds(const BoundingBox3<double>& box);
    // The view volume: corners near top-left, bottom-left, bottom-right,
    // top-right, then the far face in the same order, so that every face
    // normal points out of the volume.
    virtual void getFrustum(Box3<double>& out);
    // The part of the view volume that the window rectangle (pixels, the
    // same coordinates as the viewport) shows, corners in getFrustum's
    // order. A rectangle covering the viewport gives the whole volume.
    void getWindowFrustum(const Viewport& window, Box3<double>& out);

    // Cached matrices; the pointers stay valid for the camera's life, the
    // values until the next change.
    virtual const double* getViewProjectionMatrix();
    virtual const double* getInverseViewProjectionMatrix();
    virtual const double* getViewMatrix();
    virtual const double* getInverseViewMatrix();
    virtual const double* getProjectionMatrix() = 0;
    virtual const double* getInverseProjectionMatrix() = 0;
    // Upper 3 x 3 of the view matrix, row-major: rows right, up, back.
    virtual void getRotation(double out[9]);
    // Window depth of a point at `distance` along the view direction: the
    // near distance gives 0, the far distance 1.
    virtual double getWindowDepth(double distance) = 0;
    // Direction (not normalised) of the view ray through a world point.
    virtual void getViewRay(double direction[3], const double point[3]) = 0;
    // Depth key of a world point: larger is farther.
    virtual double getDepth(const double point[3]) = 0;
    // The point on the view ray through `point` at the depth of `reference`.
    virtual void projectToDepth(double out[3], const double reference[3], const double point[3]) = 0;

    // Remembers the surface, makes it current and loads the view-projection
    // into the GL projection matrix, which stays the selected matrix. The
    // model-view matrix is left alone: objects are drawn in world
    // coordinates. False, touching no GL state, when the surface cannot be
    // made current.
    bool bind(RenderSurface* surface) override;

    // Nothing when the rectangle is unchanged. Otherwise stores it, updates
    // the aspect (width / height) and marks the projection group.
    void setViewport(const Viewport& viewport);
    // Each setter marks its group only when the value changes.
    void setEye(const double eye[3]);
    void setTarget(const double target[3]);
    void setUp(const double up[3]);
    void setNear(double nearDistance);
    void setFar(double farDistance);
    void setAspect(double aspect);
    // Stores zoom and centre and marks the projection group.
    void setZoom(double zoom, const double centre[2]);
    // Multiplies the zoom by `factor`, keeping `point` of the projection
    // plane where it is on the screen.
    void zoomAbout(double factor, const double point[2]);
    // zoomAbout the point of the projection plane under a window pixel.
    void zoomAt(double factor, const int window[2]);
    // Sets the zoom and centres the projection on the point under a window pixel.
    void setZoomAt(double zoom, const int window[2]);
    // Rotates eye and up about the target. The axis is in camera coordinates
    // (x right, y up, z towards the viewer) and need not be of unit length.
    // When no world axis can be formed (a zero axis, eye at the target, up
    // along the view) the camera is left as it is.
    void orbit(double angle, const double axis[3]);
    // (target - eye) x up, not normalised.
    void getRight(double out[3]) const;

    // Conversions; window <-> NDC use the viewport.
    void ndcToWindow(double out[3], const double ndc[3]) const;
    void windowToNdc(double out[3], const double window[3]) const;
    // NDC -> world (unproject) and NDC -> eye, with perspective division.
    void unproject(double out[3], const double ndc[3]);
    void unprojectToEye(double out[3], const double ndc[3]);
    // World -> NDC and world -> window, with perspective division.
    void project(double out[3], const double world[3]);
    void worldToWindow(double out[3], const double world[3]);
    void windowToWorld(double out[3], const double window[3]);
    // 4-vectors times a cached matrix, no division.
    void transformByViewProjection(double out[4], const double in[4]);
    void transformByInverseViewProjection(double out[4], const double in[4]);
    void transformByView(double out[4], const double in[4]);
    void transformByInverseProjection(double out[4], const double in[4]);

    // World length of a horizontal run of `pixels` at a window depth.
    double worldLengthOfPixels(double pixels, double windowDepth);
    // face: a normal then a point of the face. True when the view ray through
    // the point, dotted with the normal, is at most `threshold`.
    bool facesViewer(const double face[6], double threshold);

    const double* getEye() const { return d_eye; }
    const double* getTarget() const { return d_target; }
    const double* getUp() const { return d_up; }
    double getNear() const { return d_near; }
    double getFar() const { return d_far; }
    double getAspect() const { return d_aspect; }
    double getZoom() const { return d_zoom; }
    const double* getZoomCenter() const { return d_zoomCenter; }
    const Viewport& getViewport() const { return d_viewport; }

    // The nodes, for holders that must follow one cache (an inset camera
    // following its main camera's view listens to its view node).
    Modifiable& viewProjectionNode() { return d_viewProjectionNode; }
    Modifiable& inverseViewProjectionNode() { return d_inverseViewProjectionNode; }
    Modifiable& viewNode() { return d_viewNode; }
    Modifiable& inverseViewNode() { return d_inverseViewNode; }
    Modifiable& projectionNode() { return d_projectionNode; }
    Modifiable& inverseProjectionNode() { return d_inverseProjectionNode; }

    // out = a * b, 4 x 4 row-major; out may not alias a or b.
    static void multiply(const double* a, const double* b, double* out);
    // out = m * in for a 4-vector.
    static void transform(const double* m, const double in[4], double out[4]);

protected:
    // View group: view, view-projection, inverse view, inverse view-projection.
    void markViewGroup();
    // Projection group: projection, view-projection, inverse projection,
    // inverse view-projection.
    void markProjectionGroup();
    // The part of the Java state record every camera shares, 14 values: eye,
    // target, up, near, far, zoom, zoom centre. Marks a group after each
    // changed field (zoom and centre together once).
    void setState(const double* state);
    // The view rectangle in the projection plane for a half height at zoom 1:
    // left, right, bottom, top around the zoom centre.
    void viewRectangle(double halfHeight, double rect[4]) const;

    double d_eye[3] = {0, 0, 0};
    double d_target[3] = {0, 0, 0};
    double d_up[3] = {0, 0, 0};  // used as given: must be perpendicular to target - eye
    double d_near = 0;
    double d_far = 0;
    double d_aspect = 0;              // viewport width / height
    double d_zoom = 1.0;              // visible extent is divided by it
    double d_zoomCenter[2] = {0, 0};  // view centre in the projection plane (near plane for perspective)
    Viewport d_viewport;

    // One node per cached matrix; a raised flag means the matrix is stale.
    Modifiable d_viewProjectionNode;
    Modifiable d_inverseViewProjectionNode;
    Modifiable d_viewNode;
    Modifiable d_inverseViewNode;
    Modifiable d_projectionNode;
    Modifiable d_inverseProjectionNode;

    double d_viewProjection[16] = {};
    double d_inverseViewProjection[16] = {};
    double d_view[16] = {};
    double d_inverseView[16] = {};

    // Corners: the NDC corners (-1, 1, -1), (1, 1, -1), (1, -1, -1),
    // (-1, -1, -1), then the far face (z = 1) in the same order, unprojected.
    // Only its bounds are used. Not finite until the first change.
    Box3<double> d_frustum;

private:
    // Unrotated, untranslated view basis: s = normalise(F x up), u =
    // normalise(up), f = normalise(F) with F = target - eye.
    void viewBasis(double s[3], double u[3], double f[3]) const;
    // Window pixel -> eye-space point on the near plane (its x, y are a point
    // of the projection plane).
    void nearPlanePoint(const int window[2], double out[2]);
    void refreshFrustum();

    bool d_refreshingFrustum = false;  // a mark made while refreshing does not refresh again
};
