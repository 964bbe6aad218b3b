// GridDisplay: one FDS mesh shown in a model scene: its outline box, its
// grid lines on the walls of the box that face away from the viewer (so
// they never hide the model), and optionally filled, lit and textured quads
// (cell faces the Java side picked). Result displays make GridCellPrimitives
// that read their corners from the coordinate lists held here.
//
// Walls, in drawing order, with their inward normals:
//   0 x = min x (1, 0, 0)    1 x = max x (-1, 0, 0)
//   2 y = min y (0, 1, 0)    3 y = max y (0, -1, 0)
//   4 z = min z (0, 0, 1)    5 z = max z (0, 0, -1)
// A wall carries grid lines when the camera's view ray towards its centre
// does not point along its inward normal. The choice is made again only
// after the display or its camera changed; without a camera the last choice
// stays (none at first).
//
// The display holds its camera, material display and draw properties by
// counted reference and listens to the camera, so that a new view makes it
// choose its walls again.
#pragma once

#include "core/BoundingBox3.h"
#include "scene3d/prim/QuadPrim.h"
#include "scene3d/surface/IRenderable.h"

#include <array>
#include <cstdint>
#include <vector>

class Camera;
class MaterialDisplay;
class VestraDrawProps;

class GridDisplay : public IRenderable {
public:
    enum Axis { kX = 0, kY = 1, kZ = 2 };

    // Everything an update sets; the references are not counted here.
    struct Content {
        VestraDrawProps* drawProps = nullptr;  // switches texturing of the quads
        BoundingBox3<double> box;              // the mesh box
        std::vector<double> coords[3];         // grid coordinates along x, y, z
        bool showQuads = false;
        MaterialDisplay* material = nullptr;        // colour and texture of the quads
        std::vector<std::array<double, 12>> quads;  // four corners each
        bool showOutline = false;
        bool showGridLines = false;
        float outlineColor[4] = {0, 0, 0, 1};
        float gridColor[4] = {0, 0, 0, 1};
        Camera* camera = nullptr;
    };

    // Empty box, no coordinates, everything off, no camera.
    GridDisplay();
    // Stops listening to the camera and drops every reference.
    ~GridDisplay() override;

    // Replaces the whole state. Visible when outline, grid lines or quads
    // are on; then marks everything changed.
    void setContent(const Content& content);
    // Listens to the new camera instead of the old one; the walls are chosen
    // again before the next drawing in any case.
    void setCamera(Camera* camera);

    // Marks the walls for a new choice, then notifies.
    void setModified(std::uint32_t mask) override;
    // A change of the camera only marks the walls: whoever draws the view
    // hears of the camera itself, and the grid's box stays.
    void modified(Modifiable* source, std::uint32_t mask) override;
    // The mesh box; nothing while it is empty.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;
    // Quads, grid lines and outline, all in the opaque pass; true.
    bool render(RenderSurface* surface) override;

    // Chooses the walls now when they are marked and there is a camera.
    void updateWalls();

    const std::vector<double>& coords(int axis) const { return d_coords[axis]; }
    const BoundingBox3<double>& box() const { return d_box; }
    bool wallVisible(int wall) const { return d_wallVisible[wall] != 0; }
    bool wallsDirty() const { return d_wallsDirty; }
    // How many times the walls were chosen.
    std::uint64_t wallChoices() const { return d_wallChoices; }
    Camera* getCamera() const { return d_camera; }
    MaterialDisplay* getMaterial() const { return d_material; }
    const std::vector<QuadPrim>& quads() const { return d_quads; }
    bool showsOutline() const { return d_showOutline; }
    bool showsGridLines() const { return d_showGridLines; }
    bool showsQuads() const { return d_showQuads; }

private:
    void drawQuads(RenderSurface* surface);
    void drawGridLines() const;
    void drawOutline() const;

    VestraDrawProps* d_drawProps = nullptr;  // counted, may be null
    BoundingBox3<double> d_box;
    std::vector<double> d_coords[3];
    bool d_showOutline = false;
    bool d_showGridLines = false;
    bool d_showQuads = false;
    float d_outlineColor[4] = {0, 0, 0, 1};
    float d_gridColor[4] = {0, 0, 0, 1};
    MaterialDisplay* d_material = nullptr;  // counted, may be null
    std::vector<QuadPrim> d_quads;
    Camera* d_camera = nullptr;  // counted, listened to, may be null
    std::uint8_t d_wallVisible[6] = {0, 0, 0, 0, 0, 0};
    bool d_wallsDirty = true;
    std::uint64_t d_wallChoices = 0;
};
