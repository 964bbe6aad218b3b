// SnapToGrid: the grid that points snap to, drawn when the view looks along
// a coordinate axis (as for Origin): lines and/or points in the plane
// across the view through the middle of the view volume, covering the view
// volume's bounds.
//
// Spacing: the base spacing s, widened to 2^n s (the least n >= 0) so that
// a cell spans at least 10 pixels at window depth 0. Then, so that a frame
// stays bounded when the bounds are huge against a pixel (a perspective
// view with a distant far plane), it is widened by further powers of two
// until neither axis has more than kMaxLines lines. A base spacing that is
// not a positive finite number draws nothing.
#pragma once

#include "scene3d/surface/IRenderable.h"

#include <cstdint>

class Camera;

class SnapToGrid : public IRenderable {
public:
    static constexpr double kMinCellPixels = 10.0;
    static constexpr std::int64_t kMaxLines = 512;

    struct Settings {
        double spacing = 1.0;  // world units
        float lineColor[4] = {0, 0, 0, 1};
        float pointColor[4] = {0, 0, 0, 1};
        bool showLines = false;
        bool showPoints = false;
    };

    // What a frame draws.
    struct Plan {
        int axis = -1;     // the view runs along it
        double plane = 0;  // the grid's coordinate on that axis
        double spacing = 0;
        double first[3] = {0, 0, 0};        // first line on each axis across the view
        std::int64_t count[3] = {0, 0, 0};  // lines on each axis across the view
        double min[3] = {0, 0, 0};          // the view volume's bounds
        double max[3] = {0, 0, 0};
    };

    SnapToGrid() = default;
    ~SnapToGrid() override;

    // Stores everything, then marks the grid changed.
    void set(const Settings& settings, Camera* camera);
    const Settings& getSettings() const { return d_settings; }
    Camera* getCamera() const { return d_camera; }

    // The base spacing widened by powers of two to at least `length`; 0
    // when either is not a positive finite number (a length of 0 or less
    // needs no widening).
    static double spacingFor(double base, double length);
    // Lines of a spacing within [min, max]: the first and how many; false
    // when they cannot be counted (non-finite values).
    static bool linesWithin(double min, double max, double spacing, double& first, std::int64_t& count);
    // The frame's plan for the camera; false when nothing is to be drawn.
    bool plan(Plan& plan) const;

    // Lines and points as the plan says, when visible; true.
    bool render(RenderSurface* surface) override;

private:
    Settings d_settings;
    Camera* d_camera = nullptr;  // counted
};
