// VirtualRenderSurface: a surface of any size, drawn tile by tile through a
// real (backing) surface no larger than that surface. Each tile is drawn by
// binding the layout with the tile current, then handed to copyTile, where
// a subclass collects its pixels (an image file being written, say).
//
// Tiles come from a TileList of fixed-size tiles (the backing surface's
// size), cached until either size changes; they are taken row by row from
// the bottom, left to right.
#pragma once

#include "scene3d/surface/ConcreteRenderSurface.h"
#include "scene3d/surface/RenderSurface.h"
#include "scene3d/surface/TileList.h"

#include <optional>

class VirtualRenderSurface : public RenderSurface {
public:
    explicit VirtualRenderSurface(ConcreteRenderSurface* backing = nullptr);
    ~VirtualRenderSurface() override;

    // Leaves the current group, takes the new backing surface (counted) and
    // joins its group.
    void setBackingSurface(ConcreteRenderSurface* backing);
    ConcreteRenderSurface* getBackingSurface() const { return d_backing; }

    bool makeCurrent() override;
    bool beginDrawing() override;
    bool endDrawing() override;
    GLExtensions* getExtensions() override;
    IRenderContext* getRenderContext() override;
    void swapBuffers() override;
    // Tile-relative: scissor and viewport shifted by the current tile's origin.
    bool setViewport(const Viewport& viewport) override;
    void setSwapInterval(int interval) override;
    int getSwapInterval() override;
    bool render(const Viewport& viewport) override;
    bool render() override { return RenderSurface::render(); }
    // The backing surface's, or -1 without one.
    float readDepth(std::uint32_t x, std::uint32_t y) override;
    // During a tiled render: the part of the current tile being drawn.
    std::optional<Viewport> drawnPart() const override { return d_currentClip; }
    const double* projectionAdjustment() const override { return d_adjusted ? d_adjustment : nullptr; }

    // Collects a drawn tile: `inTile` is the drawn part in tile coordinates,
    // `onSurface` the same pixels in this surface's coordinates.
    virtual void copyTile(const TileList::Tile& tile, const Viewport& inTile, const Viewport& onSurface) = 0;

    const TileList& tiles() const { return d_tiles; }

    // The tiles drawn and the tiles to draw of the tiled render in progress
    // in this process ({0, 0} when none is). Renders run one at a time, but
    // this may be read from any thread while one runs.
    struct Progress {
        std::uint32_t done;
        std::uint32_t total;
    };
    static Progress progress();

protected:
    ConcreteRenderSurface* d_backing = nullptr;   // counted, or null
    std::optional<TileList::Tile> d_currentTile;  // during a frame
    std::optional<Viewport> d_currentClip;        // the part of the current tile being drawn
    bool d_adjusted = false;                      // the last viewport was too large for GL
    double d_adjustment[16];                      // then: its NDC onto the drawn part's NDC
    TileList d_tiles;
    std::uint32_t d_tilesWidth = 0;  // sizes the tile list was made for
    std::uint32_t d_tilesHeight = 0;
    std::uint32_t d_tilesBackingWidth = 0;
    std::uint32_t d_tilesBackingHeight = 0;
};
