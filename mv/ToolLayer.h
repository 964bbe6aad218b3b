// ToolLayer: the layer that draws a cursor tool (or a point tool) over the
// views of a layout: the tool's opaque pass with blending off, then its
// blended pass with source-alpha blending. It holds the tool by counted
// reference and listens to it.
#pragma once

#include "scene3d/view/Layer.h"

class CursorTool;

class ToolLayer : public Layer {
public:
    ToolLayer() = default;
    ~ToolLayer() override;

    // Replaces the tool (null: none), then marks the layer changed.
    void setTool(CursorTool* tool);
    CursorTool* getTool() const { return d_tool; }

    // Draws the tool; false when the surface cannot be made current.
    bool bind(RenderSurface* surface) override;
    // The tool's bounds while it is visible.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;

private:
    CursorTool* d_tool = nullptr;  // counted, listened to
};
