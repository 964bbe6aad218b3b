// FloorDisplay: places a model image display (a floor plan) in a model
// scene. Visibility, drawing and bounds are those of the image display it
// is given; it holds that display by counted reference and listens to it,
// so a new calibration reaches the scene that culls the floor.
#pragma once

#include "scene3d/surface/IRenderable.h"

class ModelImageDisplay;

class FloorDisplay : public IRenderable {
public:
    FloorDisplay() = default;
    ~FloorDisplay() override;

    // Replaces the image display (null: none), then marks everything changed.
    void setImage(ModelImageDisplay* image);
    ModelImageDisplay* getImage() const { return d_image; }

    // The image display's; false without one.
    bool isVisible() const override;
    // The image display's passes while it is visible; true otherwise.
    bool render(RenderSurface* surface) override;
    bool renderBlended(RenderSurface* surface) override;
    // The image display's bounds while it is visible.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;

private:
    ModelImageDisplay* d_image = nullptr;  // counted, listened to
};
