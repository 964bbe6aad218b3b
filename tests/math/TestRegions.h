// TestRegions: corner sets for Box3 regions in the order that turns every face
// normal away from the volume, and the eight-corner box test evaluated
// literally, corner by corner, as the reference for BoxRTreeTest.
#pragma once

#include "math/Box3.h"
#include "math/RTreeTest.h"

#include <array>
#include <cmath>

class TestRegions {
public:
    using Corners = std::array<double, 24>;

    // The axis-aligned box min..max.
    static Corners box(const double* min, const double* max) { return frustum(min, max, 1.0); }

    static Corners box(double x0, double y0, double z0, double x1, double y1, double z1)
    {
        const double min[3] = {x0, y0, z0}, max[3] = {x1, y1, z1};
        return box(min, max);
    }

    // A frustum along +z: the end at min[2] spans min..max in x and y, the end
    // at max[2] is that rectangle scaled by farScale about its centre.
    static Corners frustum(const double* min, const double* max, double farScale)
    {
        const double cx = 0.5 * (min[0] + max[0]), cy = 0.5 * (min[1] + max[1]);
        const double hx = 0.5 * (max[0] - min[0]), hy = 0.5 * (max[1] - min[1]);
        // (sx, sy) per corner of one end: c0 (-,-), c1 (-,+), c2 (+,+), c3 (+,-).
        const int sx[4] = {-1, -1, 1, 1}, sy[4] = {-1, 1, 1, -1};
        Corners c{};
        for (int end = 0; end < 2; ++end) {
            const double scale = end == 0 ? 1.0 : farScale;
            for (int i = 0; i < 4; ++i) {
                double* p = &c[3 * (4 * end + i)];
                p[0] = cx + sx[i] * hx * scale;
                p[1] = cy + sy[i] * hy * scale;
                p[2] = end == 0 ? min[2] : max[2];
            }
        }
        return c;
    }

    // Rotates the corners about point o by angle (radians) about the axis
    // (0 = x, 1 = y, 2 = z); a rotation keeps the normals pointing outward.
    static void rotate(Corners& c, const double* o, int axis, double angle)
    {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const double cs = std::cos(angle), sn = std::sin(angle);
        for (int i = 0; i < 8; ++i) {
            double* p = &c[3 * i];
            const double a = p[u] - o[u], b = p[v] - o[v];
            p[u] = o[u] + cs * a - sn * b;
            p[v] = o[v] + sn * a + cs * b;
        }
    }

    // The box test, with every corner of the box evaluated against every face
    // in the order the rule states.
    static RTreeTest<double>::Result eightCornerTest(const Box3<double>& region, const BoundingBox3<double>& b)
    {
        const double xs[2] = {b.d_min[0], b.d_max[0]};
        const double ys[2] = {b.d_min[1], b.d_max[1]};
        const double zs[2] = {b.d_min[2], b.d_max[2]};
        bool anyOutside = false;
        for (int f = 0; f < 6; ++f) {
            const double* p = region.getFace(f).getPlane();
            int outside = 0;
            for (int i = 0; i < 8; ++i) {
                const double x = xs[(i >> 2) & 1], y = ys[(i >> 1) & 1], z = zs[i & 1];
                const double s = p[0] * x + p[1] * y + p[2] * z + p[3];
                if (s >= 0) ++outside;
            }
            if (outside == 8) return RTreeTest<double>::kOutside;
            if (outside > 0) anyOutside = true;
        }
        return anyOutside ? RTreeTest<double>::kPartial : RTreeTest<double>::kInside;
    }
};
