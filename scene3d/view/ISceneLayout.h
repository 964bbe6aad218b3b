// ISceneLayout: the stack of layers a render surface shows. It gives each
// layer its rectangle (every layer the whole surface here; subclasses place
// some elsewhere), and its `bind` (surface) renders the layers bottom to
// top, skipping those that an opaque layer above covers completely.
//
// Layers are held by counted reference, first = bottom-most. A layer added
// with `listen` has the layout as a listener, so its changes reach the
// layout's own listeners (the surface).
#pragma once

#include "scene3d/surface/IBindable.h"
#include "core/Object3D.h"

#include <cstdint>
#include <vector>

class Layer;

class ISceneLayout : public Object3D, public IBindable {
public:
    ~ISceneLayout() override;

    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;
    // Renders the whole layout into the surface.
    bool bind(RenderSurface* surface) override;

    // Stores the surface size and lays every layer out again (always).
    virtual void setSize(std::uint32_t width, std::uint32_t height);
    virtual void updateLayout();
    virtual const std::vector<Layer*>& getLayers(RenderSurface* surface);
    // Gives the layer its rectangle.
    virtual void layoutLayer(Layer* layer);
    // Applies the layer's rectangle on the surface and, when any of it is
    // visible, binds the layer, which draws it.
    virtual bool renderLayer(RenderSurface* surface, Layer* layer);

    // Puts the layer before position `index` (the end when index is the
    // count or beyond). A listed layer moves, keeping its reference.
    void insertLayer(Layer* layer, std::size_t index, bool listen);
    // Takes the layer out and drops its reference; false when not listed.
    bool removeLayer(Layer* layer);

    const std::vector<Layer*>& layers() const { return d_layers; }

    std::uint32_t d_width = 0;  // surface size, as last given by setSize
    std::uint32_t d_height = 0;

protected:
    std::vector<Layer*> d_layers;  // counted, bottom-most first
};
