/*
 * Tests the face types: IFace3::planeThrough, and containment on Quad3 and PolyFace3 for a square
 * in both windings and a tilted pentagon. It also covers faces with too few vertices, Quad3's
 * plane and vertex indexing, and PolyFace3 built from another face or from a given plane.
 */
#include "math/PolyFace3.h"
#include "math/Quad3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

double planeValue(const double* plane, const double* p)
{
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

TEST(IFace3, PlaneThroughThreePoints)
{
    const double r3 = 1 / std::sqrt(3.0);
    struct Case {
        double a[3], b[3], c[3];
        double plane[4];
    };
    // Each expected plane is (b - a) x (c - a) at unit length with d = -n . a. The fourth case
    // gives (1, 1, 1), normalised to r3 each, with d = -r3, and collinear points give all zeros.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0}},
        {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}, {0, 0, -1, 5}},  // turning the other way flips n
        {{2, 0, 0}, {2, 3, 0}, {2, 0, 7}, {1, 0, 0, -2}},  // lengths do not matter
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {r3, r3, r3, -r3}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0, 0}},  // collinear
    };
    for (const Case& c : cases) {
        double plane[4];
        IFace3<double>::planeThrough(c.a, c.b, c.c, plane);
        // The 1e-15 tolerance absorbs the rounding of the square root.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(plane[i], c.plane[i], 1e-15) << "component " << i;
        for (const double* p : {c.a, c.b, c.c}) EXPECT_NEAR(planeValue(plane, p), 0, 1e-15);
    }
}

// A unit square and a tilted pentagon, each given in both turning directions:
// points on edges and at vertices are inside, points off the face outside,
// including points on the line of an edge beyond its ends.
TEST(IFace3, ContainsPointsInsideAndOnTheBorder)
{
    const double square[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    struct Case {
        double p[3];
        bool inside;
    };
    const Case squareCases[] = {
        {{0.5, 0.5, 0}, true},  {{0.5, 0, 0}, true},     {{1, 0.25, 0}, true}, {{0.75, 1, 0}, true},
        {{0, 0.5, 0}, true},    {{0, 0, 0}, true},       {{1, 1, 0}, true},    {{0, 1, 0}, true},
        {{1.5, 0.5, 0}, false}, {{0.5, -0.1, 0}, false}, {{-1, -1, 0}, false}, {{2, 0, 0}, false},
        {{1, 2, 0}, false},     {{-0.5, 1, 0}, false},
    };
    // Reversed vertex order.
    const double squareCw[] = {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0};
    // Both windings and both face types must give the same answers, so containment cannot depend
    // on which way the normal points.
    for (const double* verts : {square, squareCw}) {
        const Quad3<double> quad(verts, verts + 3, verts + 6, verts + 9);
        const PolyFace3<double> poly(verts, 4);
        for (const Case& c : squareCases) {
            SCOPED_TRACE(::testing::Message() << c.p[0] << ", " << c.p[1]);
            EXPECT_EQ(quad.contains(c.p), c.inside);
            EXPECT_EQ(poly.contains(c.p), c.inside);
        }
    }

    // A regular pentagon in the plane x = y, centred at (1, 1, 0).
    std::vector<double> pentagon;
    // at(u, v) places a point in the plane x = y about the centre (1, 1, 0), with u along the unit
    // direction (s, s, 0) and v along z.
    auto at = [](double u, double v) {
        const double s = std::sqrt(0.5);
        return std::vector<double>{1 + u * s, 1 + u * s, v};
    };
    for (int i = 0; i < 5; ++i) {
        // acos(-1) is pi, so the vertices sit a fifth of a turn apart on a circle of radius 1.
        const double a = 2 * std::acos(-1.0) * i / 5;
        for (double x : at(std::cos(a), std::sin(a))) pentagon.push_back(x);
    }
    const PolyFace3<double> face(pentagon.data(), 5);
    EXPECT_TRUE(face.contains(at(0, 0).data()));
    EXPECT_TRUE(face.contains(&pentagon[6]));  // a vertex
    std::vector<double> mid(3);
    // The midpoint of vertices 1 and 2 lies on an edge, which counts as inside.
    for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (pentagon[3 + k] + pentagon[6 + k]);
    EXPECT_TRUE(face.contains(mid.data()));
    // Both points lie beyond the vertices' circle: the first at sqrt(0.9025 + 0.25), about 1.07,
    // and the second at 1.2.
    EXPECT_FALSE(face.contains(at(0.95, 0.5).data()));
    EXPECT_FALSE(face.contains(at(-1.2, 0).data()));
}

TEST(IFace3, TooFewVerticesContainNothing)
{
    const double pts[] = {0, 0, 0, 1, 0, 0};
    const PolyFace3<double> segment(pts, 2);
    // With two vertices, not even a vertex of the face is contained.
    EXPECT_FALSE(segment.contains(pts));
}

TEST(Quad3, PlaneComesFromTheFirstThreeVertices)
{
    // Vertex 3 lies off the plane of 0, 1, 2; the plane ignores it.
    const double v[4][3] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 3}};
    const Quad3<double> quad(v[0], v[1], v[2], v[3]);
    const double expected[4] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(quad.getPlane()[i], expected[i]);
    EXPECT_EQ(quad.getNumVerts(), 4);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(quad.getVertex(i)[k], v[i][k]);
    // Out-of-range indices, negative ones included, return vertex 0's pointer.
    for (int i : {-1, 4, 100}) EXPECT_EQ(quad.getVertex(i), quad.getVertex(0));
}

TEST(PolyFace3, CopiesAnotherFace)
{
    const double v[4][3] = {{0, 0, 1}, {2, 0, 1}, {2, 3, 1}, {0, 3, 1}};
    const Quad3<double> quad(v[0], v[1], v[2], v[3]);
    const PolyFace3<double> copy(quad);
    ASSERT_EQ(copy.getNumVerts(), 4);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(copy.getVertex(i)[k], v[i][k]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy.getPlane()[i], quad.getPlane()[i]);

    // An explicit plane is kept as given.
    const double plane[4] = {0, 0, -1, 1};
    // These vertices turn counter-clockwise seen from +z and so would give a +z normal, yet the -z
    // plane given here is kept.
    const PolyFace3<double> flipped(&v[0][0], 4, plane);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(flipped.getPlane()[i], plane[i]);
}

}  // namespace
