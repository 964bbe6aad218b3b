// IRenderable: an object that draws content, in two passes: `render` with
// depth testing and no blending, then `renderBlended` with source-alpha
// blending. Opaque parts belong in the first, translucent ones in the second.
#pragma once

#include "core/Object3D.h"

class RenderSurface;
class SharedContext;

class IRenderable : public Object3D {
public:
    ~IRenderable() override = default;

    // Defaults: prepare for the surface's context, remember the surface and
    // make it current; the result is whether that worked.
    virtual bool render(RenderSurface* surface);
    virtual bool renderBlended(RenderSurface* surface);
    virtual void onBind(SharedContext* context);
    // Forgets the remembered surface when it belongs to the given context group.
    virtual void release(SharedContext* context);

    RenderSurface* d_surface = nullptr;  // last surface drawn into; not owned
    // d_surface's group when it was drawn into; release goes by this, never by
    // the surface, which may be gone by then.
    SharedContext* d_surfaceGroup = nullptr;
};
