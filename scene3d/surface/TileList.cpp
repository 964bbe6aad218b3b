/*
 * Builds the tile grid by cutting each axis into segments and pairing every y segment with every x
 * segment, taking each tile's sizes, inverse sizes and inclusive bounds straight from its two
 * segments.
 */
#include "scene3d/surface/TileList.h"

bool TileList::makeTiles(std::uint32_t width, std::uint32_t height, std::uint32_t lowerX, std::uint32_t lowerY,
                         std::uint32_t upperX, std::uint32_t upperY, const Tile1DSizeGenerator& xGenerator,
                         const Tile1DSizeGenerator& yGenerator)
{
    // Cleared first so that a failed or empty cut leaves no tiles from an earlier call.
    d_tiles.clear();
    // The y axis is cut only when x succeeds; on failure both lists are replaced by empty ones, so
    // columns() and rows() report 0.
    if (!d_x.makeSegments(width, lowerX, upperX, xGenerator) || !d_y.makeSegments(height, lowerY, upperY, yGenerator)) {
        d_x = SegmentList();
        d_y = SegmentList();
        return false;
    }
    // An empty axis leaves nothing to cover on the other one either.
    if (d_x.size() == 0 || d_y.size() == 0) {
        d_x = SegmentList();
        d_y = SegmentList();
        return true;
    }
    // Exact count: 3 columns by 2 rows give 6 tiles.
    d_tiles.reserve(d_x.size() * d_y.size());
    // y outer and x inner put the tile of column i, row j at j * columns() + i.
    for (const SegmentList::Segment& y : d_y.segments()) {
        for (const SegmentList::Segment& x : d_x.segments()) {
            Tile t;
            t.d_usedWidth = x.d_used;
            t.d_usedHeight = y.d_used;
            t.d_width = x.d_size;
            t.d_height = y.d_size;
            t.d_invWidth = 1.0 / x.d_size;
            t.d_invHeight = 1.0 / y.d_size;
            t.d_x0 = x.d_offset;
            t.d_y0 = y.d_offset;
            t.d_x1 = x.d_offset + x.d_used - 1;
            t.d_y1 = y.d_offset + y.d_used - 1;
            d_tiles.push_back(t);
        }
    }
    return true;
}
