// AxesBackground: the translucent panel behind the axes inset. It fills its
// rectangle with a horizontal gradient from a darker shade of its colour on
// the left to the colour itself on the right, and frames it with a border,
// after clearing depth so the inset's content is never hidden by the scene
// below.
//
// The drawing is recorded into a display list (d_list) on the first bind and
// replayed afterwards; a new colour or rectangle, or binding in another
// group of contexts, records it anew.
#pragma once

#include "scene3d/view/IBackground.h"
#include "scene3d/gl/ListResource.h"

class AxesBackground : public IBackground {
public:
    // Colour (1, 1, 1, 0.9).
    AxesBackground();
    ~AxesBackground() override = default;

    // Draws the panel into the current GL viewport. False, drawing nothing,
    // when the surface cannot be made current.
    bool bind(RenderSurface* surface) override;
    // Keeps the list when it lives in `context`; otherwise moves it there.
    void onBind(SharedContext* context) override;
    void prepare(RenderSurface* surface) override;
    // Deletes the list when it lives in `context`.
    void release(SharedContext* context) override;
    void setViewport(const Viewport& viewport) override;
    void setColor(const float* rgba) override;

    bool isListCompiled() const { return d_listCompiled; }
    const ListResource& list() const { return d_list; }

protected:
    void draw() const;

    bool d_listCompiled = false;  // d_list holds the current drawing
    ListResource d_list;
};
