// IBackground: what a scene draws before its content, filling the scene's
// viewport (clearing buffers, painting a panel).
#pragma once

#include "scene3d/surface/IBindable.h"
#include "core/Modifiable.h"
#include "core/RefObject.h"
#include "scene3d/surface/Viewport.h"

class IBackground : public IBindable, public Modifiable, public RefObject {
public:
    ~IBackground() override = default;

    // Prepares state ahead of drawing; nothing by default.
    virtual void prepare(RenderSurface*) {}
    // Stores a different rectangle and marks the background modified.
    virtual void setViewport(const Viewport& viewport)
    {
        if (viewport == d_viewport) return;
        d_viewport = viewport;
        setModified(kAll);
    }
    // Stores the colour and marks the background modified, always.
    virtual void setColor(const float* rgba)
    {
        for (int i = 0; i < 4; ++i) d_color[i] = rgba[i];
        setModified(kAll);
    }

    Viewport d_viewport;              // the rectangle it fills, set by its scene
    float d_color[4] = {0, 0, 0, 0};  // RGBA
};
