// BoxRTreeTest<T>: tests boxes against an eight-cornered region (Box3), such
// as the camera's view volume. The side a face normal points to is outside
// that face; a point with a*x + b*y + c*z + d >= 0 lies outside (touching
// counts as outside). A box whose eight corners all lie outside one face is
// kOutside; a box with no corner outside any face is kInside; anything else is
// kPartial.
//
// Per face only two corners are evaluated: the one with the greatest value
// (each coordinate taken from the side where its plane coefficient's product
// is larger) and the one with the least. Rounded products and sums are
// monotonic, so for finite coordinates these equal the greatest and least of
// the eight corner values computed term by term in the same order, and the
// answers are those of the eight-corner evaluation.
#pragma once

#include "math/Box3.h"
#include "math/RTreeTest.h"

template <class T> class BoxRTreeTest final : public RTreeTest<T> {
public:
    using Result = typename RTreeTest<T>::Result;

    explicit BoxRTreeTest(const Box3<T>& region) : d_region(region)
    {
        for (int f = 0; f < 6; ++f)
            for (int k = 0; k < 4; ++k) d_planes[f][k] = d_region.getFace(f).getPlane()[k];
    }

    const Box3<T>& getRegion() const { return d_region; }

    Result test(const BoundingBox3<T>& box) const override
    {
        bool partial = false;
        for (int f = 0; f < 6; ++f) {
            const T* p = d_planes[f];
            const T ax0 = p[0] * box.d_min[0], ax1 = p[0] * box.d_max[0];
            const T by0 = p[1] * box.d_min[1], by1 = p[1] * box.d_max[1];
            const T cz0 = p[2] * box.d_min[2], cz1 = p[2] * box.d_max[2];
            const T least = ((smaller(ax0, ax1) + smaller(by0, by1)) + smaller(cz0, cz1)) + p[3];
            if (least >= T(0)) return RTreeTest<T>::kOutside;
            const T greatest = ((larger(ax0, ax1) + larger(by0, by1)) + larger(cz0, cz1)) + p[3];
            if (greatest >= T(0)) partial = true;
        }
        return partial ? RTreeTest<T>::kPartial : RTreeTest<T>::kInside;
    }

private:
    static T larger(T a, T b) { return a < b ? b : a; }
    static T smaller(T a, T b) { return b < a ? b : a; }

    Box3<T> d_region;
    T d_planes[6][4];  // face planes of d_region, copied out for the hot loop
};
