/*
 * Default drawing hooks: both passes bind to the surface's context group, remember the surface and
 * its group, and make the surface current; release forgets them only for their own group.
 */
#include "scene3d/surface/IRenderable.h"

#include "scene3d/surface/RenderSurface.h"

bool IRenderable::render(RenderSurface* surface)
{
    if (!surface) return false;
    onBind(surface->getSharedContext());
    d_surface = surface;
    d_surfaceGroup = surface->getSharedContext();
    return surface->makeCurrent();
}

bool IRenderable::renderBlended(RenderSurface* surface)
{
    return IRenderable::render(surface);
}

void IRenderable::onBind(SharedContext*) {}

void IRenderable::release(SharedContext* context)
{
    if (d_surface && d_surfaceGroup == context) {
        d_surface = nullptr;
        d_surfaceGroup = nullptr;
    }
}
