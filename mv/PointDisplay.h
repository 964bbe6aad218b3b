// PointDisplay: one round point of a colour and a size in pixels, drawn
// unlit and blended in the opaque pass of a model scene.
//
// Its box is the point itself, by which a model scene culls it; so any
// change of the point (place, colour, size, visibility) is announced with
// all bits set, and a change to nothing announces nothing.
#pragma once

#include "scene3d/surface/IRenderable.h"

class PointDisplay : public IRenderable {
public:
    // At the origin, opaque white, 1 pixel.
    PointDisplay() = default;
    ~PointDisplay() override = default;

    // Stores the point and notifies once when anything changed.
    void setPoint(bool visible, const double position[3], const float rgba[4], float size);

    // The point.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;
    // The point when visible and of a positive size; true.
    bool render(RenderSurface* surface) override;

    const double* position() const { return d_position; }
    const float* color() const { return d_color; }
    float size() const { return d_size; }

private:
    double d_position[3] = {0, 0, 0};
    float d_color[4] = {1, 1, 1, 1};
    float d_size = 1.0f;  // pixels
};
