/*
 * Intersects two pixel rectangles by taking the larger lower corner and the smaller inclusive
 * upper corner on each axis.
 */
#include "scene3d/surface/Viewport.h"

#include <algorithm>
#include <cstdint>

std::optional<Viewport> Viewport::intersect(const Viewport& a, const Viewport& b)
{
    // A width or height of zero or below on either side counts as empty.
    if (a.d_width <= 0 || a.d_height <= 0 || b.d_width <= 0 || b.d_height <= 0) return std::nullopt;
    const std::int64_t x0 = std::max<std::int64_t>(a.d_x, b.d_x);
    const std::int64_t y0 = std::max<std::int64_t>(a.d_y, b.d_y);
    const std::int64_t x1 =
        std::min<std::int64_t>(std::int64_t(a.d_x) + a.d_width - 1, std::int64_t(b.d_x) + b.d_width - 1);
    const std::int64_t y1 =
        std::min<std::int64_t>(std::int64_t(a.d_y) + a.d_height - 1, std::int64_t(b.d_y) + b.d_height - 1);
    // Example: x 0..9 and x 5..19 give x0 5, x1 9, width 5.
    if (x1 < x0 || y1 < y0) return std::nullopt;
    return Viewport(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0 + 1),
                    static_cast<int>(y1 - y0 + 1));
}
