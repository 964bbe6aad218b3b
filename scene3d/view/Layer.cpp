/*
 * Stores a layer's rectangle only when it differs, marking the layer modified, and reports the
 * stored opacity flag whatever the surface.
 */
#include "scene3d/view/Layer.h"

void Layer::setViewport(const Viewport& viewport)
{
    if (viewport == d_viewport) return;
    d_viewport = viewport;
    setModified(kAll);
}

bool Layer::isOpaque(RenderSurface*)
{
    return d_opaque;
}
