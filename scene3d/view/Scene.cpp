/*
 * Binds a scene's background and then its camera after the base layer binding, and passes every
 * viewport it receives on to both. The setters swap listener registrations only when the object
 * changes, take the counted reference through `RefObject::assign`, and give the new object the
 * scene's current rectangle.
 */
#include "scene3d/view/Scene.h"

#include "scene3d/view/Camera.h"
#include "scene3d/view/IBackground.h"

// A dying scene tells nobody: its listeners cannot use it any more.
Scene::~Scene()
{
    // The listener is removed while the scene still holds its reference, and only then is the
    // reference released.
    if (d_camera) {
        d_camera->removeListener(this);
        RefObject::assign(d_camera, static_cast<Camera*>(nullptr));
    }
    if (d_background) {
        d_background->removeListener(this);
        RefObject::assign(d_background, static_cast<IBackground*>(nullptr));
    }
}

bool Scene::bind(RenderSurface* surface)
{
    if (!IBindable::bind(surface)) return false;
    // The background draws before the camera loads; the results of both binds are ignored.
    if (d_background) d_background->bind(surface);
    if (d_camera) d_camera->bind(surface);
    return true;
}

void Scene::setViewport(const Viewport& viewport)
{
    // `Layer::setViewport` does nothing for an unchanged rectangle, but the camera and background
    // are still given it.
    Layer::setViewport(viewport);
    if (d_camera) d_camera->setViewport(viewport);
    if (d_background) d_background->setViewport(viewport);
}

void Scene::setCamera(Camera* camera)
{
    // Only a different object swaps listeners and marks the scene modified. Setting the same
    // camera again only reassigns it and pushes the viewport again.
    if (camera != d_camera) {
        if (d_camera) d_camera->removeListener(this);
        if (camera) camera->addListener(this);
        setModified(kAll);
    }
    RefObject::assign(d_camera, camera);
    // The new camera receives the scene's current rectangle, so its aspect matches the rectangle
    // it will draw into.
    if (d_camera) d_camera->setViewport(d_viewport);
}

void Scene::setBackground(IBackground* background)
{
    if (background != d_background) {
        if (d_background) d_background->removeListener(this);
        // Mirrors `setCamera`: only a new background is listened to, and it receives the current
        // rectangle.
        if (background) background->addListener(this);
        setModified(kAll);
    }
    RefObject::assign(d_background, background);
    if (d_background) d_background->setViewport(d_viewport);
}
