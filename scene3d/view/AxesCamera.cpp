/*
 * Keeps the inset camera aimed at the unit cube's centre along the main camera's view direction.
 * setMainCamera subscribes its view-projection node to the main camera's view node and flags that
 * node. Each matrix getter calls follow first, which recomputes eye and up only while the node is
 * flagged, then defers to PerspectiveCamera.
 */
#include "scene3d/view/AxesCamera.h"

#include <cmath>

AxesCamera::AxesCamera(Camera* mainCamera)
{
    setAspect(1.0);
    // π/4 radians.
    setFieldOfView(0.7853981633974483);
    // Cube corners lie within about 0.87 of the centre, and the eye is 3 away, so the cube spans
    // depths 2.13 to 3.87, inside 1.5 to 4.
    setNear(1.5);
    setFar(4.0);
    const double target[3] = {0.5, 0.5, 0.5};
    setTarget(target);
    const double eye[3] = {0.5, 0.5, 0.5 + kDistance};
    const double up[3] = {0.0, 1.0, 0.0};
    setEye(eye);
    setUp(up);
    setMainCamera(mainCamera);
}

// A dying camera tells nobody: its listeners cannot use it any more.
AxesCamera::~AxesCamera()
{
    if (d_mainCamera) {
        d_mainCamera->viewNode().removeListener(&d_viewProjectionNode);
        RefObject::assign(d_mainCamera, static_cast<Camera*>(nullptr));
    }
}

void AxesCamera::setMainCamera(Camera* camera)
{
    if (camera == this) camera = nullptr;  // following itself would keep it alive forever
    if (camera == d_mainCamera) return;
    if (d_mainCamera) d_mainCamera->viewNode().removeListener(&d_viewProjectionNode);
    if (camera) camera->viewNode().addListener(&d_viewProjectionNode);
    RefObject::assign(d_mainCamera, camera);
    // Flagged so the next matrix read follows the new camera at once.
    d_viewProjectionNode.setModified(kAll);
}

void AxesCamera::follow()
{
    if (!d_mainCamera || d_following || !d_viewProjectionNode.isModified()) return;
    d_following = true;
    const double* mainEye = d_mainCamera->getEye();
    const double* mainTarget = d_mainCamera->getTarget();
    double d[3] = {mainTarget[0] - mainEye[0], mainTarget[1] - mainEye[1], mainTarget[2] - mainEye[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A main camera with no direction gives no view to follow.
    if (length > 0.0 && std::isfinite(length)) {
        double eye[3];
        // The eye sits kDistance back from the target along the unit direction: a main camera
        // looking down -z, d = (0, 0, -1), puts the eye at (0.5, 0.5, 3.5).
        for (int i = 0; i < 3; ++i) eye[i] = d_target[i] - kDistance * d[i] / length;
        setEye(eye);
        // The up vector is copied as given.
        setUp(d_mainCamera->getUp());
    }
    d_following = false;
}

const double* AxesCamera::getViewProjectionMatrix()
{
    follow();
    return PerspectiveCamera::getViewProjectionMatrix();
}

const double* AxesCamera::getInverseViewProjectionMatrix()
{
    follow();
    return PerspectiveCamera::getInverseViewProjectionMatrix();
}

const double* AxesCamera::getViewMatrix()
{
    follow();
    return PerspectiveCamera::getViewMatrix();
}

const double* AxesCamera::getInverseViewMatrix()
{
    follow();
    return PerspectiveCamera::getInverseViewMatrix();
}
