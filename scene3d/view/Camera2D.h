// Camera2D: a pixel-aligned view for overlays drawn in window coordinates:
// one unit is one pixel of the surface, origin bottom-left, z in [-1, 1].
#pragma once

#include "scene3d/surface/IBindable.h"

class Camera2D : public IBindable {
public:
    ~Camera2D() override = default;

    // Loads the pixel projection and a unit model-view; the model-view stays
    // selected. False, touching no GL state, when the surface cannot be made
    // current.
    bool bind(RenderSurface* surface) override;
};
