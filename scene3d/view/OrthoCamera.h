// OrthoCamera: a parallel projection. The visible region is d_viewHeight
// world units high at zoom 1 (its width follows from the aspect), centred on
// the zoom centre in the view plane, between the near and far distances.
#pragma once

#include "scene3d/view/Camera.h"

class OrthoCamera : public Camera {
public:
    OrthoCamera() = default;
    ~OrthoCamera() override = default;

    // Keeps the view direction and up; moves the eye so that the box lies
    // 10 units in front of it with 5 to spare on either side in depth, and
    // sizes the view to the box with a tenth to spare on the tighter side.
    // Zoom 1, centre (0, 0).
    void fitBounds(const BoundingBox3<double>& box) override;
    const double* getProjectionMatrix() override;
    const double* getInverseProjectionMatrix() override;
    // (distance - near) / (far - near).
    double getWindowDepth(double distance) override;
    // target - eye, whatever the point.
    void getViewRay(double direction[3], const double point[3]) override;
    // (point - eye) . (target - eye).
    double getDepth(const double point[3]) override;
    // Moves the point along the view direction to the reference's depth.
    void projectToDepth(double out[3], const double reference[3], const double point[3]) override;

    // Marks the projection group when the height changes.
    void setViewHeight(double height);
    double getViewHeight() const { return d_viewHeight; }

protected:
    double d_viewHeight = 0;              // visible height in world units at zoom 1
    double d_projection[16] = {};         // row-major, valid while the projection node is clear
    double d_inverseProjection[16] = {};  // closed-form inverse, valid while its node is clear
};
