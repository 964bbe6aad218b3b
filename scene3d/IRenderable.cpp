#include "scene3d/IRenderable.h"

#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"
#include "scene3d/RenderSurface.h"

bool IRenderable::render(RenderSurface* surface)
{
    if (!surface) return false;
    onBind(surface->getSharedContext());
    d_surface = surface;
    return surface->makeCurrent();
}

bool IRenderable::renderBlended(RenderSurface* surface)
{
    return IRenderable::render(surface);
}

void IRenderable::onBind(SharedContext*) {}

void IRenderable::release(SharedContext* context)
{
    if (d_surface && d_surface->getSharedContext() == context) d_surface = nullptr;
}

namespace {
// The Java interface has no methods; the key exists so Java can name it.
ANativeHeader s_header{MethodTables{}};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.IRenderable", &s_header);
}  // namespace
