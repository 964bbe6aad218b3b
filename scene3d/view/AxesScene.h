// AxesScene: the axes inset. A small scene showing the three coordinate
// axes with arrowheads, the far edges of the unit cube and the labels "X",
// "Y" and "Z", seen from the direction the main camera looks from. Its
// camera is an AxesCamera following the main camera, its background an
// AxesBackground panel; the layout puts it in a square in the corner.
//
// The triad and cube are recorded into a display list (d_list) on the first
// bind and replayed afterwards; a colour change or binding in another group
// of contexts records them anew. Without a main camera only the panel is
// drawn.
#pragma once

#include "scene3d/gl/ListResource.h"
#include "scene3d/view/Scene.h"

#include <cstdint>
#include <string>

class AxesCamera;
class TextRenderer;

class AxesScene : public Scene {
public:
    static constexpr std::uint32_t kLabelPointSize = 10;

    // Axis colour (0, 0, 1, 1), outline (0.75, 0.75, 0.75, 1), black labels
    // in no font until setFont.
    explicit AxesScene(Camera* mainCamera = nullptr);
    ~AxesScene() override;

    // Panel, then triad and labels. False, drawing nothing, when the surface
    // cannot be made current.
    bool bind(RenderSurface* surface) override;
    // Keeps the list when it lives in `context`; otherwise moves it there.
    void onBind(SharedContext* context) override;
    void prepare(RenderSurface* surface);
    // Deletes the list when it lives in `context`.
    void release(SharedContext* context) override;

    // Each stores the colour, records the triad anew and marks the scene.
    void setAxisColor(const float rgba[4]);
    void setOutlineColor(const float rgba[4]);
    void setLabelColor(const float rgba[4]);
    // The panel's colour; nothing without a background.
    void setBackgroundColor(const float rgba[4]);
    // The labels' TrueType file; one that cannot be opened draws no labels.
    void setFont(const std::string& path);
    // The camera whose direction the inset follows; null follows none.
    void setMainCamera(Camera* camera);

    // The inset's camera, or null when the scene's camera is no AxesCamera.
    AxesCamera* axesCamera() const;
    TextRenderer* textRenderer() const { return d_textRenderer; }
    const float* axisColor() const { return d_axisColor; }
    const float* outlineColor() const { return d_outlineColor; }
    bool isListCompiled() const { return d_listCompiled; }
    const ListResource& list() const { return d_list; }

protected:
    void drawTriad() const;
    void drawLabels(RenderSurface* surface);

    TextRenderer* d_textRenderer = nullptr;  // owned (counted), listened to
    ListResource d_list;
    bool d_listCompiled = false;
    float d_axisColor[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float d_outlineColor[4] = {0.75f, 0.75f, 0.75f, 1.0f};
};
