// PerspectiveCamera: a projection from the eye. The view rectangle lies in
// the near plane: tan(fov / 2) * near / zoom high on either side of the zoom
// centre, its width following from the aspect.
#pragma once

#include "scene3d/view/Camera.h"

class PerspectiveCamera : public Camera {
public:
    PerspectiveCamera() = default;
    ~PerspectiveCamera() override = default;

    // Resets the view to look along -z with y up from far enough that the
    // box's bounding sphere fills the field of view; near at most 0.1, far
    // at least 10000. Zoom 1, centre (0, 0), field of view as last set.
    void fitBounds(const BoundingBox3<double>& box) override;
    const double* getProjectionMatrix() override;
    const double* getInverseProjectionMatrix() override;
    // far (distance - near) / (distance (far - near)).
    double getWindowDepth(double distance) override;
    // point - eye.
    void getViewRay(double direction[3], const double point[3]) override;
    // |point - eye|.
    double getDepth(const double point[3]) override;
    // The point of the same window position as `point` at the window depth
    // of `reference`.
    void projectToDepth(double out[3], const double reference[3], const double point[3]) override;

    // Sets both the field of view and the one in use (radians); marks the
    // projection group when either changes.
    void setFieldOfView(double fieldOfView);
    double getFieldOfView() const { return d_fieldOfView; }
    double getFieldOfViewInUse() const { return d_fieldOfViewInUse; }

protected:
    double d_fieldOfView = 0;             // vertical, radians, as last set
    double d_fieldOfViewInUse = 0;        // vertical, radians, what the projection uses
    double d_projection[16] = {};         // row-major, valid while the projection node is clear
    double d_inverseProjection[16] = {};  // closed-form inverse, valid while its node is clear
};
