// Scene: a layer with a camera and a background. Binding a scene paints its
// background and loads its camera, so that subclasses only draw content.
// The scene holds both by counted reference and listens to them, so their
// changes reach the scene's own listeners.
#pragma once

#include "scene3d/view/Layer.h"

class Camera;
class IBackground;

class Scene : public Layer {
public:
    Scene() = default;
    ~Scene() override;

    // Binds the scene, then its background, then its camera. False, without
    // touching either, when the surface cannot be made current.
    bool bind(RenderSurface* surface) override;
    // Stores the rectangle and hands it to the camera and background, even
    // when it did not change.
    void setViewport(const Viewport& viewport) override;
    virtual void setBackground(IBackground* background);
    virtual void setCamera(Camera* camera);

    Camera* getCamera() const { return d_camera; }
    IBackground* getBackground() const { return d_background; }

protected:
    Camera* d_camera = nullptr;           // counted, listened to
    IBackground* d_background = nullptr;  // counted, listened to
};
