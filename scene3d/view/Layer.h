// Layer: one stacked drawing pass of a render surface. It owns the viewport
// rectangle its layout gives it and draws itself when bound to the surface.
#pragma once

#include "scene3d/surface/IBindable.h"
#include "core/Object3D.h"
#include "scene3d/surface/Viewport.h"

class Layer : public IBindable, public Object3D {
public:
    ~Layer() override = default;

    // Stores a different rectangle and marks the layer modified.
    virtual void setViewport(const Viewport& viewport);
    // Whether the layer covers its whole viewport on `surface`, so that
    // layers wholly inside it need not be drawn.
    virtual bool isOpaque(RenderSurface* surface);

    const Viewport& getViewport() const { return d_viewport; }

protected:
    Viewport d_viewport;  // zero until the layout lays the layer out
    bool d_opaque = false;
};
