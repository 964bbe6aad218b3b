// theSceneLayout: the model viewer's layout. An axes inset (AxesScene) gets
// a square in the bottom-left corner, 15% of the surface's shorter side
// (truncated to whole pixels); every other layer gets the whole surface.
#pragma once

#include "scene3d/view/ISceneLayout.h"
#include "scene3d/surface/Viewport.h"

class theSceneLayout : public ISceneLayout {
public:
    ~theSceneLayout() override = default;

    void layoutLayer(Layer* layer) override;

    // The inset's rectangle on a surface of width x height: (0, 0, s, s) with
    // s = floor(0.15 * min(width, height)).
    static Viewport insetViewport(std::uint32_t width, std::uint32_t height);
};
