// ImageEditorToolDisplay: the layer of the background-image editor that
// shows the calibration: the points A, B and C of the image (z = 0), each
// as a labelled dot through its point tool, and the measuring line from A
// (when A is used for the line; B is then not drawn) or from B to C, with a
// label at its middle.
//
// It holds its camera, text renderer and tools by counted reference. Its
// records announce nothing.
#pragma once

#include "scene3d/view/Layer.h"

#include <optional>
#include <string>

class Camera;
class PointTool;
class TextRenderer;

class ImageEditorToolDisplay : public Layer {
public:
    enum Point { kA = 0, kB = 1, kC = 2 };

    struct Content {
        Camera* camera = nullptr;
        TextRenderer* text = nullptr;
        PointTool* tools[3] = {nullptr, nullptr, nullptr};
        double points[3][2] = {{0, 0}, {0, 0}, {0, 0}};  // image points A, B, C
        bool useAForLine = false;
        bool show[3] = {false, false, false};
        std::optional<std::string> label;  // at the middle of the line
    };

    ImageEditorToolDisplay() = default;
    ~ImageEditorToolDisplay() override;

    void setContent(const Content& content);
    const Content& getContent() const { return d_content; }

    // Draws the points, the line and its label when the camera, the text
    // renderer and all three tools are set; false when the surface cannot
    // be made current.
    bool bind(RenderSurface* surface) override;
    // Each shown point, at z = 0.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;

    // The colour of the points, the line and the label.
    static const float kColor[4];

private:
    Content d_content;  // the references counted
};
