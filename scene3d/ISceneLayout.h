// ISceneLayout: what a render surface draws: its `bind` (surface) renders
// the whole layout into the surface, which then presents it. The surface
// hands the layout its size before every frame.
#pragma once

#include "scene3d/IBindable.h"
#include "scene3d/Object3D.h"

#include <cstdint>

class ISceneLayout : public Object3D, public IBindable {
public:
    ~ISceneLayout() override = default;

    // Stores the surface size and lays the layers out again; no comparison
    // with the old size.
    virtual void setSize(std::uint32_t width, std::uint32_t height)
    {
        d_width = width;
        d_height = height;
        updateLayout();
    }
    virtual void updateLayout() {}

    std::uint32_t d_width = 0;   // surface size, as last given by setSize
    std::uint32_t d_height = 0;
};
