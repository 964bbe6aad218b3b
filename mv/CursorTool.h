// CursorTool: the cursor feedback of the model editor, drawn over the view
// in window pixels (origin bottom-left): a full-window crosshair, a small
// cross at the cursor, a dashed rubber band from the anchor to the cursor
// while dragging, and a snap mark at the cursor when the cursor's world
// point was snapped to another one. The Java side decides all of it; the
// tool only draws.
//
// Only a change of visibility is announced.
#pragma once

#include "scene3d/surface/IRenderable.h"

class CursorTool : public IRenderable {
public:
    struct State {
        bool visible = true;
        double anchor[2] = {0, 0};  // window point where the rubber band starts
        double second[2] = {0, 0};  // window point; kept, not drawn
        double cursor[2] = {0, 0};  // window pixels
        double worldPoint1[3] = {0, 0, 0};
        double worldPoint2[3] = {0, 0, 0};  // the snapped point; a point tool labels it
        float crosshairColor[4] = {0, 0, 0, 1};
        float cursorColor[4] = {0, 0, 0, 1};  // rubber band and small cross
        float markColor[4] = {0, 0, 0, 1};    // snap mark
        bool showCrosshair = false;
        bool dragging = false;        // the rubber band needs this ...
        bool showRubberBand = false;  // ... and this
    };

    CursorTool() = default;
    ~CursorTool() override = default;

    void setState(const State& state);
    const State& getState() const { return d_state; }

    // The overlay when visible; true.
    bool render(RenderSurface* surface) override;
    bool renderBlended(RenderSurface*) override { return true; }
    // Draws the overlay in the surface's pixels; the projection is left
    // set to them.
    virtual void drawOverlay(RenderSurface* surface);

    // Whether the two world points differ in any coordinate.
    bool snapped() const;

protected:
    State d_state;
};
