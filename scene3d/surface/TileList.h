// TileList: a rectangle cut into tiles, the cross product of a segment list
// along x and one along y (SegmentList).
//
// Layout: d_tiles row by row from the bottom, x varying fastest; tile
// (column i, row j) is d_tiles[j * columns() + i]. Each tile keeps its
// allocated size (what a texture or surface must hold), the part of it inside
// the rectangle, and the inclusive pixel bounds of that part.
#pragma once

#include "scene3d/surface/SegmentList.h"
#include "scene3d/surface/Tile1DSizeGenerator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TileList {
public:
    struct Tile {
        std::uint32_t d_usedWidth;
        std::uint32_t d_usedHeight;
        std::uint32_t d_width;   // allocated width
        std::uint32_t d_height;  // allocated height
        double d_invWidth;       // 1 / d_width, for texture coordinates
        double d_invHeight;      // 1 / d_height
        std::uint32_t d_x0;      // inclusive bounds of the used part:
        std::uint32_t d_y0;      //   x1 = x0 + d_usedWidth - 1,
        std::uint32_t d_x1;      //   y1 = y0 + d_usedHeight - 1
        std::uint32_t d_y1;
    };

    // Cuts width x height with SegmentList::makeSegments on each axis: x
    // between the bounds lowerX and upperX with xGenerator, y likewise.
    // Returns false and leaves the list empty when either axis fails. An
    // empty rectangle gives no tiles.
    bool makeTiles(std::uint32_t width, std::uint32_t height, std::uint32_t lowerX, std::uint32_t lowerY,
                   std::uint32_t upperX, std::uint32_t upperY, const Tile1DSizeGenerator& xGenerator,
                   const Tile1DSizeGenerator& yGenerator);

    const std::vector<Tile>& tiles() const { return d_tiles; }
    std::size_t size() const { return d_tiles.size(); }
    const Tile& operator[](std::size_t i) const { return d_tiles[i]; }
    std::size_t columns() const { return d_x.size(); }
    std::size_t rows() const { return d_y.size(); }
    const SegmentList& xSegments() const { return d_x; }
    const SegmentList& ySegments() const { return d_y; }

private:
    SegmentList d_x;
    SegmentList d_y;
    std::vector<Tile> d_tiles;
};
