// PointTool: a cursor tool that also labels a world point: after the
// cursor overlay, its label is drawn at the second world point through a
// text renderer. The background-image editor uses point tools to mark its
// calibration points, with a dot.
//
// It holds its camera and text renderer by counted reference. Only a change
// of visibility is announced.
#pragma once

#include "mv/CursorTool.h"

#include <optional>
#include <string>

class Camera;
class TextRenderer;

class PointTool : public CursorTool {
public:
    PointTool() = default;
    // Drops the camera and the text renderer.
    ~PointTool() override;

    // point2D is kept, not drawn. An empty label is no label.
    void setLabel(const double point2D[2], const std::optional<std::string>& label, Camera* camera, TextRenderer* text);

    // The cursor overlay, then the label at the second world point in blue.
    void drawOverlay(RenderSurface* surface) override;
    // Draws the label at a world point in a colour, with a round dot under
    // it when asked; nothing without a camera, a text renderer or a label.
    // The camera is left bound.
    virtual void drawLabeledPoint(RenderSurface* surface, const double point[3], const float rgba[4], bool withDot);

    const std::optional<std::string>& getLabel() const { return d_label; }
    Camera* getCamera() const { return d_camera; }
    TextRenderer* getTextRenderer() const { return d_text; }

private:
    double d_point2D[2] = {0, 0};
    std::optional<std::string> d_label;
    Camera* d_camera = nullptr;      // counted
    TextRenderer* d_text = nullptr;  // counted
};
