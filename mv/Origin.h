// Origin: the lines through the model's origin point, drawn when the view
// looks along a coordinate axis (within 0.01 of it in |cos| terms): the two
// axes across the view, each from the point to infinity both ways, at the
// depth of the middle of the view volume. Any other view draws nothing.
// It holds its camera by counted reference.
#pragma once

#include "scene3d/surface/IRenderable.h"

class Camera;

class Origin : public IRenderable {
public:
    // How close to 1 |cos| of the view direction and an axis must be.
    static constexpr double kAxisTolerance = 0.01;

    Origin() = default;
    ~Origin() override;

    // Stores everything, then marks the origin changed.
    void set(const double position[3], const float rgba[4], bool visible, Camera* camera);

    // The lines, when visible with a camera; true.
    bool render(RenderSurface* surface) override;

    // The axis (0 x, 1 y, 2 z) a unit direction runs along, z tried first;
    // -1 when none.
    static int viewAxis(const double direction[3]);
    // The camera's unit view direction; false when it has none.
    static bool viewDirection(const Camera& camera, double direction[3]);

    const double* position() const { return d_position; }
    const float* color() const { return d_color; }
    Camera* getCamera() const { return d_camera; }

private:
    double d_position[3] = {0, 0, 0};
    float d_color[4] = {1, 1, 1, 1};
    Camera* d_camera = nullptr;  // counted
};
