/*
 * Tests Box3<double> built from eight corners: the plane and vertex order of each of its six
 * faces, and the faces and bounds it reports through Object3D. It also checks merging into a
 * BoundsCalculator, and that setCorners, transform and copying keep faces and bounds in step with
 * the corners. Several checks call through an Object3D reference, so the overriding methods are
 * the ones exercised.
 */
#include "math/Box3.h"
#include "TestRegions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// ax + by + cz + d is zero on the plane, and for a unit normal it is the signed distance, negative
// on the side away from the normal.
double planeValue(const double* plane, const double* p)
{
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

// The unit cube with its corners in the order that turns the normals outward.
const double kCube[24] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1};

TEST(Box3, FaceNormalsPointAwayFromTheBox)
{
    const Box3<double> box(kCube);
    const double expectedNormal[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
    const double centre[3] = {0.5, 0.5, 0.5};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const double* plane = box.getFace(f).getPlane();
        for (int k = 0; k < 3; ++k) EXPECT_EQ(plane[k], expectedNormal[f][k]);
        // Each face has a unit normal with the centre 0.5 behind it: for face 1, plane (0, 0, 1,
        // -1) gives 0.5 - 1 = -0.5.
        EXPECT_EQ(planeValue(plane, centre), -0.5);
        for (int i = 0; i < 4; ++i) {
            const double* v = box.getFace(f).getVertex(i);
            // Face vertex i must be the corner that kFaceCorners[f][i] names, so the table and the
            // built faces agree.
            const double* c = box.getCorner(Box3<double>::kFaceCorners[f][i]);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(v[k], c[k]);
            EXPECT_EQ(planeValue(plane, v), 0);
        }
    }
}

// Starting with one empty face shows that getFaces appends its six faces after the existing one.
TEST(Box3, GetFacesAppendsSixPolyFacesWithPlanes)
{
    Box3<double> box(kCube);
    std::vector<PolyFace3<double>> faces(1);  // what was there stays
    Object3D& object = box;
    object.getFaces(faces);
    ASSERT_EQ(faces.size(), 7u);
    EXPECT_EQ(faces[0].getNumVerts(), 0);
    for (int f = 0; f < 6; ++f) {
        const PolyFace3<double>& face = faces[f + 1];
        ASSERT_EQ(face.getNumVerts(), 4);
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(face.getVertex(i)[k], box.getFace(f).getVertex(i)[k]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(face.getPlane()[i], box.getFace(f).getPlane()[i]);
    }
}

TEST(Box3, BoundsAreThoseOfTheCorners)
{
    const double min[3] = {-1, 2, 3}, max[3] = {1, 4, 7};
    const auto corners = TestRegions::frustum(min, max, 3.0);  // far end three times as wide
    Box3<double> box(corners.data());
    // The bounds widen about each axis's centre. y has centre 3 and half-width 1, tripled at the
    // far end to span 0 to 6, while z keeps 3 to 7.
    const BoundingBox3<double> expected(-3, 0, 3, 3, 6, 7);
    EXPECT_EQ(box.getBoundingBox(), expected);
    Object3D& object = box;
    EXPECT_EQ(object.getBounds(), expected);

    BoundsCalculator<double> calc;
    // addBounds returns the same calculator and merges into it: x reaches 10, y drops to -10, and
    // z stays 3 to 7 because 5 lies within.
    calc.addPoint(10, -10, 5);
    EXPECT_EQ(&object.addBounds(calc), &calc);
    EXPECT_EQ(calc.getBox(), BoundingBox3<double>(-3, -10, 3, 10, 6, 7));
}

TEST(Box3, SetCornersRebuildsFacesAndBounds)
{
    Box3<double> box(kCube);
    const auto moved = TestRegions::box(10, 20, 30, 12, 21, 35);
    box.setCorners(moved.data());
    for (int i = 0; i < 24; ++i) EXPECT_EQ(box.getCorners()[i], moved[i]);
    EXPECT_EQ(box.getBoundingBox(), BoundingBox3<double>(10, 20, 30, 12, 21, 35));
    EXPECT_EQ(box.getFace(1).getPlane()[3], -35);  // the face z = 35, normal +z
    EXPECT_EQ(box.getFace(4).getPlane()[3], -12);  // the face x = 12, normal +x
}

// Each corner p maps to (row0.p, row1.p, row2.p) / row3.p with p = (x, y, z, 1).
TEST(Box3, TransformDividesByW)
{
    const double third = 1.0 / 3;
    struct Case {
        const char* name;
        double m[16];
        double c3[3], c6[3];  // images of (1, 0, 0) and (1, 1, 1)
        BoundingBox3<double> bounds;
    };
    // The matrices are row-major, and row 3 gives w. For mixed, corner 3 = (1, 0, 0) gives x' = 1,
    // y' = 1, z' = 0, w = 1.5, hence (2/3, 2/3, 0). Corner 6 = (1, 1, 1) gives (2, 1, 2) / 1.5.
    const Case cases[] = {
        {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0}, {1, 1, 1}, {0, 0, 0, 1, 1, 1}},
        {"translate",
         {1, 0, 0, 5, 0, 1, 0, -2, 0, 0, 1, 0.5, 0, 0, 0, 1},
         {6, -2, 0.5},
         {6, -1, 1.5},
         {5, -2, 0.5, 6, -1, 1.5}},
        {"scale", {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, {2, 0, 0}, {2, 3, -1}, {0, 0, -1, 2, 3, 0}},
        {"constant w",
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 4},
         {0.25, 0, 0},
         {0.25, 0.25, 0.25},
         {0, 0, 0, 0.25, 0.25, 0.25}},
        // w = z + 1: the far end shrinks to half.
        {"perspective",
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1},
         {1, 0, 0},
         {0.5, 0.5, 0.5},
         {0, 0, 0, 1, 1, 0.5}},
        // x' = y + 1, y' = x, z' = 2z, w = x/2 + 1.
        {"mixed",
         {0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 2, 0, 0.5, 0, 0, 1},
         {2 * third, 2 * third, 0},
         {4 * third, 2 * third, 4 * third},
         {2 * third, 0, 0, 2, 2 * third, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box3<double> box(kCube);
        box.transform(c.m);
        for (int k = 0; k < 3; ++k) {
            // DOUBLE_EQ tolerates the rounding left by dividing by w, as with the thirds.
            EXPECT_DOUBLE_EQ(box.getCorner(3)[k], c.c3[k]);
            EXPECT_DOUBLE_EQ(box.getCorner(6)[k], c.c6[k]);
            EXPECT_DOUBLE_EQ(box.getBoundingBox().d_min[k], c.bounds.d_min[k]);
            EXPECT_DOUBLE_EQ(box.getBoundingBox().d_max[k], c.bounds.d_max[k]);
        }
        // The faces follow the corners.
        const Box3<double> rebuilt(box.getCorners());
        for (int f = 0; f < 6; ++f)
            for (int k = 0; k < 4; ++k) EXPECT_EQ(box.getFace(f).getPlane()[k], rebuilt.getFace(f).getPlane()[k]);
    }
}

TEST(Box3, CopyIsAnIndependentObjectWithTheSameCorners)
{
    Box3<double> box(kCube);
    Box3<double> copy(box);
    // A copy starts with its own count of 1, and changing its corners leaves the original's bounds
    // alone.
    EXPECT_EQ(copy.refCount(), 1);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(copy.getCorners()[i], kCube[i]);
    copy.setCorners(TestRegions::box(5, 5, 5, 6, 6, 6).data());
    EXPECT_EQ(box.getBoundingBox(), BoundingBox3<double>(0, 0, 0, 1, 1, 1));
    EXPECT_EQ(copy.getBoundingBox(), BoundingBox3<double>(5, 5, 5, 6, 6, 6));
}

}  // namespace
