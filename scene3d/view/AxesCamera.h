// AxesCamera: the camera of the axes inset. It looks at the centre of the
// unit cube, (0.5, 0.5, 0.5), from distance 3 along the view direction of a
// main camera, with the main camera's up vector, through a 45 degree field
// of view at aspect 1. It follows only the main camera's direction: panning
// or zooming the main view leaves the inset as it is.
//
// Its view-projection node listens to the main camera's view node, so every
// view change of the main camera marks the inset out of date (and, through
// the camera's own notification, its scene); the eye is worked out again
// when a matrix is next read. Without a main camera it keeps its last view
// (initially from +z with y up).
#pragma once

#include "scene3d/view/PerspectiveCamera.h"

class AxesCamera : public PerspectiveCamera {
public:
    explicit AxesCamera(Camera* mainCamera = nullptr);
    ~AxesCamera() override;

    // Follows `camera` (counted; null, or this camera itself, follows none).
    void setMainCamera(Camera* camera);
    Camera* getMainCamera() const { return d_mainCamera; }

    // The matrices that depend on the view take the main camera's direction
    // over first.
    const double* getViewProjectionMatrix() override;
    const double* getInverseViewProjectionMatrix() override;
    const double* getViewMatrix() override;
    const double* getInverseViewMatrix() override;

    static constexpr double kDistance = 3.0;  // from the cube's centre to the eye

private:
    // Eye and up from the main camera, while the view-projection node is flagged.
    void follow();

    Camera* d_mainCamera = nullptr;  // counted; its view node is listened to
    bool d_following = false;        // inside follow: marks made there do not follow again
};
