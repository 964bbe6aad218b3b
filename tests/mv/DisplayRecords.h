// Helpers of the tests of the mesh, raster, floor, point and image displays
// and of the editing tools: their class keys and their update records
// packed for the command stream.
#pragma once

#include "MvRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Keys run on from 751 one by one, so kRasterKey is 752 and kImageKey 765; inserting or reordering
// an entry shifts every key after it, and registerDisplayKeys binds each one to its class name by
// these values.
enum DisplayKey : std::uint32_t {
    kGridKey = 751,
    kRasterKey,
    kFloorKey,
    kPointKey,
    kModelImageKey,
    kBufferImageKey,
    kFileImageKey,
    kToolLayerKey,
    kCursorToolKey,
    kPointToolKey,
    kSnapKey,
    kOriginKey,
    kEditorKey,
    kTextKey,
    kImageKey,
};

inline void registerDisplayKeys()
{
    // The model-scene keys come first, so suites whose setup calls only this function also get the
    // keys registerMvKeys binds.
    registerMvKeys();
    NativeManager::registerClassKey(kGridKey, "vestra.mv.displays.GridDisplay");
    NativeManager::registerClassKey(kRasterKey, "vestra.mv.displays.FDSObjRastDisplay");
    NativeManager::registerClassKey(kFloorKey, "vestra.mv.displays.FloorDisplay");
    NativeManager::registerClassKey(kPointKey, "vestra.mv.displays.PointDisplay");
    NativeManager::registerClassKey(kModelImageKey, "vestra.mv.displays.ModelImageDisplay");
    NativeManager::registerClassKey(kBufferImageKey, "vestra.mv.displays.BufferModelImageDisplay");
    NativeManager::registerClassKey(kFileImageKey, "vestra.mv.displays.FileModelImageDisplay");
    NativeManager::registerClassKey(kToolLayerKey, "vestra.mv.ToolLayer");
    NativeManager::registerClassKey(kCursorToolKey, "vestra.mv.CursorTool");
    NativeManager::registerClassKey(kPointToolKey, "vestra.mv.ConfigureBGImageDlg.ImageEditor.PointTool");
    NativeManager::registerClassKey(kSnapKey, "vestra.mv.SnapToGrid");
    NativeManager::registerClassKey(kOriginKey, "vestra.mv.Origin");
    NativeManager::registerClassKey(kEditorKey, "vestra.mv.ConfigureBGImageDlg.ImageEditor.ToolDisplay");
    NativeManager::registerClassKey(kTextKey, "morvane.scene3d.nativebuffered.TextRenderer");
    NativeManager::registerClassKey(kImageKey, "morvane.scene3d.nativebuffered.Image");
}

// from, from + step, ... up to and including `to`.
inline std::vector<double> steps(double from, double to, double step)
{
    std::vector<double> v;
    // The 1e-9 slack keeps `to` in the list when repeated additions land just above it: steps(-20,
    // 20, 10) gives -20, -10, 0, 10, 20. When from is above to, the list is empty.
    for (double x = from; x <= to + 1e-9; x += step) v.push_back(x);
    return v;
}

// A grid display's record.
struct GridRecord {
    std::uint32_t drawProps = 0;
    // Minimum x, y, z then maximum x, y, z, since uniform pairs box[a] with box[a + 3].
    std::array<double, 6> box{0, 0, 0, 0, 0, 0};
    // One list of coordinates per axis, each written with its own count.
    std::vector<double> coords[3];
    bool showQuads = false;
    std::uint32_t material = 0;
    // Each quad is four corners of x, y, z; they are written only when showQuads is set.
    std::vector<std::array<double, 12>> quads;
    bool outline = false;
    bool gridLines = false;
    std::array<float, 4> outlineColor{1, 0, 0, 1};
    std::array<float, 4> gridColor{0, 1, 0, 1};
    std::uint32_t camera = 0;

    // A box with coordinates every `step` along each axis, box ends included.
    static GridRecord uniform(std::array<double, 6> box, double step)
    {
        GridRecord r;
        r.box = box;
        // Box {-20, -40, -30, 20, 40, 30} with step 10 gives 5, 9 and 7 coordinates on the three
        // axes.
        for (int a = 0; a < 3; ++a) r.coords[a] = steps(box[a], box[a + 3], step);
        return r;
    }

    void write(BatchBuilder& b) const
    {
        // The order of the writes below is the record's layout: counts before their lists, then a
        // showQuads byte that decides whether a material, a quad count and the quads follow, so
        // the quads are not written while that flag is off.
        b.u32(drawProps);
        for (double v : box) b.f64(v);
        for (const auto& list : coords) {
            b.u32(std::uint32_t(list.size()));
            for (double v : list) b.f64(v);
        }
        b.byte(showQuads ? 1 : 0);
        if (showQuads) {
            b.u32(material).u32(std::uint32_t(quads.size()));
            for (const auto& q : quads)
                for (double v : q) b.f64(v);
        }
        b.byte(outline ? 1 : 0).byte(gridLines ? 1 : 0);
        f32s(b, {outlineColor[0], outlineColor[1], outlineColor[2], outlineColor[3]});
        f32s(b, {gridColor[0], gridColor[1], gridColor[2], gridColor[3]});
        b.u32(camera);
    }
};

inline BatchBuilder& gridUpdate(BatchBuilder& b, std::uint32_t id, const GridRecord& r)
{
    b.update(id);
    r.write(b);
    return b;
}

using Cell = std::array<std::uint32_t, 3>;

struct CellBlockRecord {
    std::uint32_t material = 0;
    std::array<float, 3> origin{0, 0, 0};
    std::vector<Cell> cells;

    // Layout: material, origin as three floats, the cell count, then three u32 indices per cell.
    void write(BatchBuilder& b) const
    {
        b.u32(material);
        f32s(b, {origin[0], origin[1], origin[2]});
        b.u32(std::uint32_t(cells.size()));
        for (const Cell& c : cells) b.u32(c[0]).u32(c[1]).u32(c[2]);
    }
};

struct MeshGroupRecord {
    std::uint32_t grid = 0;
    std::vector<CellBlockRecord> blocks;
    // Written after a presence byte: 1 and the block, or 0 alone.
    std::optional<CellBlockRecord> extra;
};

// A raster display's record; the total is the number of cells unless set.
struct RasterRecord {
    bool enabled = true;
    // When set, it replaces cellCount() as the count written; a total of 0 ends the record right
    // after the count.
    std::optional<std::uint32_t> total;
    bool selected = false;
    bool shown = true;
    std::optional<std::array<float, 4>> color;
    std::vector<MeshGroupRecord> groups;

    std::uint32_t cellCount() const
    {
        // Sums the cells of every block and every extra block across groups; a record with two
        // cells in one group and one extra cell in another gives 3.
        std::uint32_t n = 0;
        for (const auto& g : groups) {
            for (const auto& b : g.blocks) n += std::uint32_t(b.cells.size());
            if (g.extra) n += std::uint32_t(g.extra->cells.size());
        }
        return n;
    }

    void write(BatchBuilder& b) const
    {
        b.byte(enabled ? 1 : 0);
        // The record is cut short: a disabled raster writes only its 0 byte, and a zero count
        // writes nothing after the count, so no flags, colour or groups.
        if (!enabled) return;
        const std::uint32_t n = total ? *total : cellCount();
        b.u32(n);
        if (n == 0) return;
        b.byte(selected ? 1 : 0).byte(shown ? 1 : 0);
        // The colour is optional, so a presence byte comes first and the four floats only when it
        // is 1.
        b.byte(color ? 1 : 0);
        if (color) f32s(b, {(*color)[0], (*color)[1], (*color)[2], (*color)[3]});
        b.u32(std::uint32_t(groups.size()));
        for (const auto& g : groups) {
            b.u32(g.grid).u32(std::uint32_t(g.blocks.size()));
            for (const auto& block : g.blocks) block.write(b);
            b.byte(g.extra ? 1 : 0);
            if (g.extra) g.extra->write(b);
        }
    }
};

inline BatchBuilder& rasterUpdate(BatchBuilder& b, std::uint32_t id, const RasterRecord& r)
{
    b.update(id);
    r.write(b);
    return b;
}

// A camera's record: eye, target, up, near, far, zoom 1 about (0, 0), then
// the view height (orthographic) or the vertical field of view in radians
// (perspective).
inline BatchBuilder& cameraUpdate(BatchBuilder& b, std::uint32_t id, std::array<double, 3> eye,
                                  std::array<double, 3> target, std::array<double, 3> up, double nearDist,
                                  double farDist, double last)
{
    // Fifteen doubles in all: nine for eye, target and up, then near, far, the fixed zoom 1 and
    // centre 0, 0, and `last` at the end.
    return b.update(id).f64s({eye[0], eye[1], eye[2], target[0], target[1], target[2], up[0], up[1], up[2], nearDist,
                              farDist, 1, 0, 0, last});
}

// A model image display's calibration record.
struct Calibration {
    // With the defaults the reference points lie 100 image pixels apart and stand for 100 units,
    // so one unit per pixel.
    bool visible = true;
    double modelX = 0, modelY = 0;
    double anchorX = 0, anchorY = 0;
    double refX1 = 0, refY1 = 0, refX2 = 100, refY2 = 0;
    double refDistance = 100;
    double elevation = 0;
    float opacity = 1;

    void write(BatchBuilder& b) const
    {
        // Layout: the visible byte, ten doubles in the order of the fields, then the opacity as
        // one float.
        b.byte(visible ? 1 : 0);
        b.f64s({modelX, modelY, anchorX, anchorY, refX1, refY1, refX2, refY2, refDistance, elevation});
        f32(b, opacity);
    }
};
