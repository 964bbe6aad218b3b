/*
 * Restores the saved buffer over the area both sizes share: saved 800x600 on a 640x700 surface
 * restores 640x600 from the origin.
 */
#include "scene3d/surface/IFrameBuffer.h"

#include "scene3d/surface/RenderSurface.h"

#include <algorithm>

bool IFrameBuffer::restoreAll()
{
    auto saved = getSavedSize();
    auto size = d_surface->getSize();
    return restore(0, 0, std::min(saved.first, size.first), std::min(saved.second, size.second));
}
