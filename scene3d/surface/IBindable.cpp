/*
 * Binds an object to a render surface: records the surface and its context group so that a later
 * release or unbind can match by group alone.
 */
#include "scene3d/surface/IBindable.h"

#include "scene3d/surface/RenderSurface.h"

bool IBindable::bind(RenderSurface* surface)
{
    if (!surface) return false;
    // onBind runs before the new surface is recorded, so an override still sees the previous
    // d_surface and d_surfaceGroup.
    onBind(surface->getSharedContext());
    d_surface = surface;
    d_surfaceGroup = surface->getSharedContext();
    // The surface stays recorded even when making it current fails.
    return surface->makeCurrent();
}

void IBindable::onBind(SharedContext*) {}

void IBindable::release(SharedContext* context)
{
    if (d_surface && d_surfaceGroup == context) {
        d_surface = nullptr;
        d_surfaceGroup = nullptr;
    }
}

void IBindable::unbind()
{
    if (d_surface) release(d_surfaceGroup);
}
