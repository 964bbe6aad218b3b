// Tests of the picking intersections: each routine against a table of cases
// worked out by hand, boundaries and degenerate input included.
#include "math/Intersections.h"
#include "math/PolyFace3.h"
#include "math/Quad3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using intersections::clampToSegment;
using intersections::closestPointsOfLines;
using intersections::distanceOfLines;
using intersections::facesMeet;
using intersections::pointInsideBox;
using intersections::projectionInterval;
using intersections::segmentMeetsFace;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kTol = 1e-12;
const double kUnset = 7777;  // what an output holds when nothing may be written

Segment3<double> seg(double x0, double y0, double z0, double x1, double y1, double z1)
{
    const double a[3] = {x0, y0, z0}, b[3] = {x1, y1, z1};
    return Segment3<double>::fromEnds(a, b);
}

PolyFace3<double> face(const std::vector<double>& coords)
{
    return PolyFace3<double>(coords.data(), static_cast<int>(coords.size() / 3));
}

// The square [x0, x1] x [y0, y1] in the plane z, counter-clockwise seen from +z
// (normal +z).
std::vector<double> square(double x0, double y0, double x1, double y1, double z = 0)
{
    return {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
}

// The plane z = 0 facing +z, with a triangle's vertices, containing every
// point: on it a hit is decided by the segment alone, not by what a face's own
// containment test makes of a non-finite point.
class WholePlane : public IFace3<double> {
public:
    const double* getPlane() const override { return d_plane; }
    bool contains(const double*) const override { return true; }
    int getNumVerts() const override { return 3; }
    const double* getVertex(int i) const override { return d_verts + 3 * ((i >= 0 && i < 3) ? i : 0); }

private:
    double d_plane[4] = {0, 0, 1, 0};
    double d_verts[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
};

// Eight corners with six Quad3 faces in the corner order of Box3, so that
// every normal points out of the volume.
class TestBox {
public:
    explicit TestBox(const double* c)
    {
        const int corners[6][4] = {{0, 1, 2, 3}, {6, 5, 4, 7}, {4, 0, 3, 7}, {1, 5, 6, 2}, {2, 6, 7, 3}, {0, 4, 5, 1}};
        for (int f = 0; f < 6; ++f) {
            const int* k = corners[f];
            d_faces[f].set(c + 3 * k[0], c + 3 * k[1], c + 3 * k[2], c + 3 * k[3]);
        }
    }
    const Quad3<double>& getFace(int f) const { return d_faces[f]; }

private:
    Quad3<double> d_faces[6];
};

// The unit cube.
const double kCube[24] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1};
// A frustum along +z with its apex at the origin: z = 1 spans [-1, 1] in x and
// y, z = 3 spans [-3, 3]; the sides are the planes x = +-z and y = +-z.
const double kFrustum[24] = {-1, -1, 1, -1, 1, 1, 1, 1, 1, 1, -1, 1, -3, -3, 3, -3, 3, 3, 3, 3, 3, 3, -3, 3};

TEST(Intersections, SegmentMeetsFace)
{
    // Face kinds: the unit square at z = 0 facing +z, the same turned over
    // (facing -z), the triangle of x + y + z = 2 in the positive octant, the
    // whole plane z = 0, and three unusable faces.
    enum Kind { kUp, kDown, kTilted, kWhole, kTwoPoints, kCollinear, kNaNVertex };
    const double upPlane[4] = {0, 0, 1, 0};
    const std::vector<double> nanSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, kNaN, 1, 0};
    const std::vector<double> twoPoints = {0, 0, 0, 1, 1, 0};
    const PolyFace3<double> up = face(square(0, 0, 1, 1));
    const PolyFace3<double> down = face({0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0});
    const PolyFace3<double> tilted = face({2, 0, 0, 0, 2, 0, 0, 0, 2});
    const WholePlane whole;
    const PolyFace3<double> twoPointFace(twoPoints.data(), 2, upPlane);  // a valid plane, too few points
    const PolyFace3<double> collinear = face({0, 0, 0, 0.5, 0.5, 0, 1, 1, 0});
    const PolyFace3<double> nanFace(nanSquare.data(), 4, upPlane);
    const IFace3<double>* faces[] = {&up, &down, &tilted, &whole, &twoPointFace, &collinear, &nanFace};
    const double third = 1.0 / 3;
    struct Case {
        const char* name;
        Kind kind;
        Segment3<double> segment;
        bool hit;
        double point[3];
        double t;
    };
    const Case cases[] = {
        {"down through the middle", kUp, seg(0.5, 0.5, 1, 0.5, 0.5, -1), true, {0.5, 0.5, 0}, 0.5},
        {"up, crossing a quarter along", kUp, seg(0.25, 0.75, -1, 0.25, 0.75, 3), true, {0.25, 0.75, 0}, 0.25},
        {"slanted, through a corner", kUp, seg(0, 0, 2, 2, 2, -2), true, {1, 1, 0}, 0.5},
        {"through an edge", kUp, seg(1, 0.5, 1, 1, 0.5, -1), true, {1, 0.5, 0}, 0.5},
        {"just beside an edge", kUp, seg(1 + 1e-9, 0.5, 1, 1 + 1e-9, 0.5, -1), false, {}, 0},
        {"crosses the plane beside the face", kUp, seg(2, 0.5, 1, 2, 0.5, -1), false, {}, 0},
        {"both ends above", kUp, seg(0.5, 0.5, 1, 0.5, 0.5, 2), false, {}, 0},
        {"both ends below", kUp, seg(0.5, 0.5, -2, 0.5, 0.5, -1), false, {}, 0},
        // A point on the plane counts as on the normal side.
        {"starts on the plane, goes below", kUp, seg(0.5, 0.5, 0, 0.5, 0.5, -1), true, {0.5, 0.5, 0}, 0},
        {"starts on the plane, goes above", kUp, seg(0.5, 0.5, 0, 0.5, 0.5, 1), false, {}, 0},
        {"ends on the plane, from below", kUp, seg(0.5, 0.5, -1, 0.5, 0.5, 0), true, {0.5, 0.5, 0}, 1},
        {"ends on the plane, from above", kUp, seg(0.5, 0.5, 1, 0.5, 0.5, 0), false, {}, 0},
        {"turned-over face, down through it", kDown, seg(0.5, 0.5, 1, 0.5, 0.5, -1), true, {0.5, 0.5, 0}, 0.5},
        {"turned-over face, from the plane up", kDown, seg(0.5, 0.5, 0, 0.5, 0.5, 1), true, {0.5, 0.5, 0}, 0},
        {"turned-over face, from the plane down", kDown, seg(0.5, 0.5, 0, 0.5, 0.5, -1), false, {}, 0},
        {"parallel, in the plane", kUp, seg(-1, 0.5, 0, 2, 0.5, 0), false, {}, 0},
        {"parallel, below the plane", kUp, seg(-1, 0.5, -1, 2, 0.5, -1), false, {}, 0},
        {"zero length, on the face", kUp, seg(0.5, 0.5, 0, 0.5, 0.5, 0), false, {}, 0},
        {"record whose direction is zero", kUp, {{0.5, 0.5, 1}, {0, 0, 0}, {0.5, 0.5, -1}}, false, {}, 0},
        {"tilted triangle, along the diagonal",
         kTilted,
         seg(0, 0, 0, 2, 2, 2),
         true,
         {third * 2, third * 2, third * 2},
         third},
        {"tilted plane, crossed outside the triangle", kTilted, seg(2, 2, -5, 2, 2, 1), false, {}, 0},
        {"face of two points", kTwoPoints, seg(0.5, 0.5, 1, 0.5, 0.5, -1), false, {}, 0},
        {"face of collinear points", kCollinear, seg(0.5, 0.5, 1, 0.5, 0.5, -1), false, {}, 0},
        {"face with a NaN vertex", kNaNVertex, seg(0.5, 0.5, 1, 0.5, 0.5, -1), false, {}, 0},
        {"start not finite", kUp, seg(0.5, 0.5, kInf, 0.5, 0.5, -1), false, {}, 0},
        {"start NaN", kUp, seg(0.5, kNaN, 1, 0.5, 0.5, -1), false, {}, 0},
        {"end infinitely far below", kUp, seg(0.5, 0.5, 1, 0.5, 0.5, -kInf), false, {}, 0},
        {"whole plane, far from the square", kWhole, seg(5, -7, 1, 5, -7, -3), true, {5, -7, 0}, 0.25},
        {"whole plane, direction zero", kWhole, {{0.5, 0.5, 1}, {0, 0, 0}, {0.5, 0.5, -1}}, false, {}, 0},
        // Ends on both sides, but t = -1 / 1e-320 overflows.
        {"whole plane, direction too short for its ends",
         kWhole,
         {{0.5, 0.5, 1}, {1e-320, 1e-320, 1e-320}, {0.5, 0.5, -1}},
         false,
         {},
         0},
        {"whole plane, start not finite", kWhole, seg(0.5, 0.5, kInf, 0.5, 0.5, -1), false, {}, 0},
        {"whole plane, end infinitely far below", kWhole, seg(0.5, 0.5, 1, 0.5, 0.5, -kInf), false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double point[3] = {kUnset, kUnset, kUnset};
        double t = kUnset;
        ASSERT_EQ(segmentMeetsFace(c.segment, *faces[c.kind], point, &t), c.hit);
        if (c.hit) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(point[k], c.point[k], kTol) << "component " << k;
            EXPECT_NEAR(t, c.t, kTol);
            double again[3];
            EXPECT_TRUE(segmentMeetsFace(c.segment, *faces[c.kind], again));  // the parameter is optional
        } else {
            for (int k = 0; k < 3; ++k) EXPECT_EQ(point[k], kUnset);
            EXPECT_EQ(t, kUnset);
        }
    }
}

TEST(Intersections, PointInsideBox)
{
    const double zero[24] = {};
    const TestBox cube(kCube), frustum(kFrustum), collapsed(zero);
    struct Case {
        const char* name;
        const TestBox* box;
        double p[3];
        bool inside;
    };
    const Case cases[] = {
        {"cube centre", &cube, {0.5, 0.5, 0.5}, true},
        {"near a corner, inside", &cube, {0.999, 0.001, 0.999}, true},
        {"on the face z = 0", &cube, {0.5, 0.5, 0}, false},
        {"on the face z = 1", &cube, {0.5, 0.5, 1}, false},
        {"on the face y = 0", &cube, {0.5, 0, 0.5}, false},
        {"on the face y = 1", &cube, {0.5, 1, 0.5}, false},
        {"on the face x = 0", &cube, {0, 0.5, 0.5}, false},
        {"on the face x = 1", &cube, {1, 0.5, 0.5}, false},
        {"on an edge", &cube, {1, 1, 0.5}, false},
        {"at a corner", &cube, {1, 1, 1}, false},
        {"just beyond a face", &cube, {0.5, 0.5, 1.001}, false},
        {"far away", &cube, {-5, 0.5, 0.5}, false},
        {"NaN coordinate", &cube, {0.5, kNaN, 0.5}, false},
        {"infinite coordinate", &cube, {0.5, 0.5, -kInf}, false},
        {"frustum, on the axis", &frustum, {0, 0, 2}, true},
        {"frustum, near a side", &frustum, {0, 1.9, 2}, true},
        {"frustum, beyond a side", &frustum, {0, 2.1, 2}, false},
        {"frustum, wide part near the far end", &frustum, {2.9, -2.9, 2.95}, true},
        {"frustum, same point nearer the apex", &frustum, {2.9, -2.9, 1.5}, false},
        {"frustum, before the near end", &frustum, {0, 0, 0.5}, false},
        {"frustum, past the far end", &frustum, {0, 0, 3.5}, false},
        {"collapsed box, its own point", &collapsed, {0, 0, 0}, false},
        {"collapsed box, elsewhere", &collapsed, {1, -1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointInsideBox(c.p, *c.box), c.inside);
    }
}

TEST(Intersections, ClampToSegment)
{
    struct Case {
        const char* name;
        Segment3<double> segment;
        double p[3];
        double expected[3];
    };
    const Case cases[] = {
        {"before the start", seg(0, 0, 0, 2, 0, 0), {-1, 0, 0}, {0, 0, 0}},
        {"past the end", seg(0, 0, 0, 2, 0, 0), {3, 0, 0}, {2, 0, 0}},
        {"between the ends", seg(0, 0, 0, 2, 0, 0), {1, 0, 0}, {1, 0, 0}},
        {"at the start", seg(0, 0, 0, 2, 0, 0), {0, 0, 0}, {0, 0, 0}},
        {"at the end", seg(0, 0, 0, 2, 0, 0), {2, 0, 0}, {2, 0, 0}},
        {"off the line, before the start", seg(0, 0, 0, 2, 0, 0), {-1, 5, -7}, {0, 0, 0}},
        {"off the line, between the ends", seg(0, 0, 0, 2, 0, 0), {1, 5, 0}, {1, 5, 0}},
        {"reversed, beyond the end", seg(2, 0, 0, 0, 0, 0), {-1, 0, 0}, {0, 0, 0}},
        {"reversed, before the start", seg(2, 0, 0, 0, 0, 0), {3, 0, 0}, {2, 0, 0}},
        {"reversed, between", seg(2, 0, 0, 0, 0, 0), {1.5, 0, 0}, {1.5, 0, 0}},
        {"oblique, twice the length along", seg(1, 1, 1, 3, 5, -1), {5, 9, -3}, {3, 5, -1}},
        {"oblique, half the length back", seg(1, 1, 1, 3, 5, -1), {0, -1, 2}, {1, 1, 1}},
        {"zero length", seg(1, 1, 1, 1, 1, 1), {5, 5, 5}, {5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double p[3] = {c.p[0], c.p[1], c.p[2]};
        clampToSegment(c.segment, p);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k], c.expected[k]) << "component " << k;
    }
}

// Each case is run in both orders; swapping the lines swaps the points.
TEST(Intersections, ClosestPointsOfLines)
{
    struct Case {
        const char* name;
        Segment3<double> a, b;
        bool found;
        double onA[3], onB[3];
        double distance;
    };
    const Case cases[] = {
        {"perpendicular, nearest at the starts",
         seg(0, 0, 0, 1, 0, 0),
         seg(0, 0, 1, 0, 1, 1),
         true,
         {0, 0, 0},
         {0, 0, 1},
         1},
        {"nearest beyond both segments", seg(-1, 2, 0, 1, 2, 0), seg(3, -1, 5, 3, 3, 5), true, {3, 2, 0}, {3, 2, 5}, 5},
        {"oblique", seg(0, 0, 0, 1, 0, 0), seg(3, 1, 2, 4, 2, 2), true, {2, 0, 0}, {2, 0, 2}, 2},
        {"crossing lines", seg(0, 0, 0, 1, 1, 0), seg(2, 0, 0, 1, 1, 0), true, {1, 1, 0}, {1, 1, 0}, 0},
        {"parallel, opposite directions", seg(0, 0, 0, 1, 0, 0), seg(0, 1, 0, -3, 1, 0), false, {}, {}, 0},
        {"on one line", seg(0, 0, 0, 1, 0, 0), seg(5, 0, 0, 7, 0, 0), false, {}, {}, 0},
        {"zero direction", seg(1, 1, 1, 1, 1, 1), seg(0, 0, 0, 0, 1, 0), false, {}, {}, 0},
        {"NaN start", seg(kNaN, 0, 0, 1, 0, 0), seg(0, 0, 1, 0, 1, 1), false, {}, {}, 0},
        {"infinite end", seg(0, 0, 0, kInf, 0, 0), seg(0, 0, 1, 0, 1, 1), false, {}, {}, 0},
        // b meets y = 0 at x = 2.7e308, beyond the range of double.
        {"nearest points out of range",
         seg(0, 0, 0, 1, 0, 0),
         {{1.7e308, -1e308, 1}, {1, 1, 0}, {1.7e308, -1e308, 1}},
         false,
         {},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(swapped ? "b, a" : "a, b");
            const Segment3<double>& first = swapped ? c.b : c.a;
            const Segment3<double>& second = swapped ? c.a : c.b;
            const double* expectFirst = swapped ? c.onB : c.onA;
            const double* expectSecond = swapped ? c.onA : c.onB;
            double p[3] = {kUnset, kUnset, kUnset}, q[3] = {kUnset, kUnset, kUnset};
            double distance = kUnset;
            ASSERT_EQ(closestPointsOfLines(first, second, p, q), c.found);
            ASSERT_EQ(distanceOfLines(first, second, distance), c.found);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(p[k], c.found ? expectFirst[k] : kUnset, kTol) << "component " << k;
                EXPECT_NEAR(q[k], c.found ? expectSecond[k] : kUnset, kTol) << "component " << k;
            }
            EXPECT_NEAR(distance, c.found ? c.distance : kUnset, kTol);
        }
    }
}

TEST(Intersections, ProjectionInterval)
{
    const std::vector<double> unitSquare = square(0, 0, 1, 1);
    const std::vector<double> triangle = {1, 2, 3, -1, 0, 4, 2, -2, 0};
    const std::vector<double> twoPoints = {0, 0, 0, 1, 1, 0};
    const std::vector<double> nanVertex = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, kNaN, 0};
    struct Case {
        const char* name;
        const std::vector<double>* verts;
        double axis[3];
        bool ok;
        double min, max;
    };
    const Case cases[] = {
        {"square on x", &unitSquare, {1, 0, 0}, true, 0, 1},
        {"square on -x", &unitSquare, {-1, 0, 0}, true, -1, 0},
        {"square on an axis of length sqrt 2", &unitSquare, {1, 1, 0}, true, 0, 2},
        {"square on its normal", &unitSquare, {0, 0, 1}, true, 0, 0},
        {"square on the zero axis", &unitSquare, {0, 0, 0}, true, 0, 0},
        {"triangle, extremes at different vertices", &triangle, {1, -1, 2}, true, 4, 7},
        {"face of two points", &twoPoints, {1, 0, 0}, false, 0, 0},
        {"NaN vertex", &nanVertex, {1, 0, 0}, false, 0, 0},
        {"NaN axis", &unitSquare, {kNaN, 0, 0}, false, 0, 0},
        {"infinite axis", &unitSquare, {kInf, 0, 0}, false, 0, 0},  // inf * 0 is NaN
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PolyFace3<double> f(c.verts->data(), static_cast<int>(c.verts->size() / 3));
        double min = kUnset, max = kUnset;
        ASSERT_EQ(projectionInterval(f, c.axis, min, max), c.ok);
        EXPECT_EQ(min, c.ok ? c.min : kUnset);
        EXPECT_EQ(max, c.ok ? c.max : kUnset);
    }
}

// Each case is run in both orders: meeting does not depend on which face
// comes first.
TEST(Intersections, FacesMeet)
{
    const std::vector<double> unit = square(0, 0, 1, 1);
    const std::vector<double> centred = square(-1, -1, 1, 1);
    const std::vector<double> corner = {0, 0, 0, 2, 0, 0, 0, 2, 0};  // hypotenuse x + y = 2
    struct Case {
        const char* name;
        std::vector<double> a, b;
        bool meet;
    };
    const Case cases[] = {
        // One plane.
        {"overlapping squares", unit, square(0.5, 0.5, 1.5, 1.5), true},
        {"one square inside the other", unit, square(0.25, 0.25, 0.75, 0.75), true},
        {"squares sharing an edge", unit, square(1, 0, 2, 1), true},
        {"squares sharing a vertex", unit, square(1, 1, 2, 2), true},
        {"squares with a gap", unit, square(1.5, 0, 2.5, 1), false},
        {"overlapping, one turned over", unit, {0.5, 1.5, 0, 1.5, 1.5, 0, 1.5, 0.5, 0, 0.5, 0.5, 0}, true},
        // Only the slanted edge of `corner` separates: no edge of the other is
        // parallel to it.
        {"triangles apart across a slanted edge", corner, {1.1, 1.1, 0, 3, 6, 0, 5, 3, 0}, false},
        // Parallel planes.
        {"square above a square", unit, square(0, 0, 1, 1, 1), false},
        // Crossing planes.
        {"crossing through the middle", centred, {0, -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1}, true},
        {"piercing the inside", centred, {0, -0.5, -1, 0, 0.5, -1, 0, 0.5, 1, 0, -0.5, 1}, true},
        {"sharing an edge at a right angle", unit, {0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1}, true},
        {"touching at a vertex", unit, {1, 1, 0, 2, 2, 0, 2, 2, 1}, true},
        {"a vertex on the other's edge", corner, {3, 3, -1, 3, 3, 1, 1, 1, 0}, true},
        {"standing beside", unit, {2, 0, -1, 2, 1, -1, 2, 1, 1, 2, 0, 1}, false},
        {"wholly above the plane", unit, {0.5, 0, 1, 0.5, 1, 1, 0.5, 1, 2, 0.5, 0, 2}, false},
        // The triangle's plane cuts the square, and no edge-by-edge axis
        // separates; only the square's normal does.
        {"tilted triangle above a wide square", square(-10, -10, 10, 10), {0, 0, 1, 1, 0, 2, 0, 1, 3}, false},
        // Each plane cuts the other face; only an edge-by-edge axis separates.
        {"near miss past an edge", corner, {3, 3, -1, 3, 3, 1, 1.5, 1.5, 0}, false},
        // Unusable faces lying on a square that they would otherwise meet.
        {"two points", unit, {0, 0, 0, 1, 1, 0}, false},
        {"collinear points", unit, {0, 0, 0, 0.5, 0.5, 0, 1, 1, 0}, false},
        {"NaN vertex", unit, {0, 0, 0, 1, 0, 0, 1, 1, 0, kNaN, 1, 0}, false},
        {"infinite vertex", unit, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, kInf, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PolyFace3<double> a = face(c.a), b = face(c.b);
        EXPECT_EQ(facesMeet(a, b), c.meet);
        EXPECT_EQ(facesMeet(b, a), c.meet);
    }
}

// Faces with their planes given as they stand. A zero or non-finite plane
// makes a face unusable even with good vertices; faces whose separating axes
// overflow are refused rather than guessed at, although these two cross.
TEST(Intersections, FacesThatCannotBeComparedMeetNothing)
{
    const std::vector<double> unit = square(0, 0, 1, 1);
    const std::vector<double> huge = square(-1e300, -1e300, 1e300, 1e300);
    const std::vector<double> hugeUpright = {0, -1e300, -1e300, 0, 1e300, -1e300, 0, 1e300, 1e300, 0, -1e300, 1e300};
    struct Case {
        const char* name;
        const std::vector<double>* a;
        double planeA[4];
        const std::vector<double>* b;
        double planeB[4];
        bool badPlaneB;  // b is unusable on its own, so refuses segments too
    };
    const Case cases[] = {
        {"zero plane", &unit, {0, 0, 1, 0}, &unit, {0, 0, 0, 0}, true},
        {"NaN normal", &unit, {0, 0, 1, 0}, &unit, {0, 0, kNaN, 0}, true},
        {"infinite offset", &unit, {0, 0, 1, 0}, &unit, {0, 0, 1, kInf}, true},
        {"edge products overflow", &huge, {0, 0, 1, 0}, &hugeUpright, {1, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PolyFace3<double> a(c.a->data(), 4, c.planeA), b(c.b->data(), 4, c.planeB);
        EXPECT_FALSE(facesMeet(a, b));
        EXPECT_FALSE(facesMeet(b, a));
        if (c.badPlaneB) {
            double point[3];
            EXPECT_FALSE(segmentMeetsFace(seg(0.5, 0.5, 1, 0.5, 0.5, -1), b, point));
        }
    }
}

// A face against the six faces of the frustum, and its vertices against the
// frustum, as a rubber-band pick sees them. The spanning face has no vertex
// inside and is found only by meeting the sides.
TEST(Intersections, FaceAgainstFrustum)
{
    const TestBox frustum(kFrustum);
    struct Case {
        const char* name;
        std::vector<double> verts;
        bool inside[4];
        bool meets[6];  // near, far, y = -z, y = z, x = z, x = -z
    };
    const Case cases[] = {
        {"spans the frustum",
         square(-10, -10, 10, 10, 2),
         {false, false, false, false},
         {false, false, true, true, true, true}},
        {"wholly inside",
         square(-0.5, -0.5, 0.5, 0.5, 2),
         {true, true, true, true},
         {false, false, false, false, false, false}},
        {"through the side x = z",
         square(1, -0.5, 5, 0.5, 2),
         {true, false, false, true},
         {false, false, false, false, true, false}},
        {"past the far end",
         square(-10, -10, 10, 10, 5),
         {false, false, false, false},
         {false, false, false, false, false, false}},
        {"across the near end",
         {0, 0, 0, 0.5, 0, 0, 0.5, 0, 2, 0, 0, 2},
         {false, false, true, true},
         {true, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PolyFace3<double> f = face(c.verts);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pointInsideBox(f.getVertex(i), frustum), c.inside[i]) << "vertex " << i;
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(facesMeet(frustum.getFace(k), f), c.meets[k]) << "frustum face " << k;
            EXPECT_EQ(facesMeet(f, frustum.getFace(k)), c.meets[k]) << "frustum face " << k;
        }
    }
}

}  // namespace
