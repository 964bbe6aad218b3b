/*
 * Places AxesScene layers in a small square inset and leaves every other layer to the base
 * layout's whole-surface rectangle.
 */
#include "scene3d/view/theSceneLayout.h"

#include "scene3d/view/AxesScene.h"

#include <algorithm>

Viewport theSceneLayout::insetViewport(std::uint32_t width, std::uint32_t height)
{
    // 15% in integers, exact for any size.
    const std::uint64_t side = static_cast<std::uint64_t>(std::min(width, height)) * 15 / 100;
    const int s = static_cast<int>(side);
    return Viewport(0, 0, s, s);
}

void theSceneLayout::layoutLayer(Layer* layer)
{
    // The dynamic_cast also matches subclasses of AxesScene.
    if (dynamic_cast<AxesScene*>(layer))
        layer->setViewport(insetViewport(d_width, d_height));
    else
        ISceneLayout::layoutLayer(layer);
}
