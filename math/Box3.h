// Box3<T>: an eight-cornered volume (a box, a frustum, any hexahedron with
// planar faces), used as the camera's view volume, the pick volume and the
// R-tree's test region.
//
// Layout: corners c0..c7, three values each; the six Quad3 faces built from
// them; the axis-aligned bounds of the corners. Face f has the corners
// kFaceCorners[f] in vertex order and the plane of its first three. Tests
// treat the side a face's normal points to as outside, so the corners must
// come in an order that turns every normal away from the volume: c0..c3 one
// end clockwise seen from outside, c4..c7 the matching corners of the other
// end (for example near top-left, bottom-left, bottom-right, top-right, then
// the far face in the same order, for a view volume in world space).
//
// setCorners and transform do not notify listeners: the owner of a box
// announces its changes.
#pragma once

#include "math/PolyFace3.h"
#include "math/Quad3.h"
#include "core/BoundingBox3.h"
#include "core/BoundsCalculator.h"
#include "core/Object3D.h"

#include <vector>

template <class T> class Box3 : public Object3D {
public:
    static constexpr int kFaceCorners[6][4] = {{0, 1, 2, 3}, {6, 5, 4, 7}, {4, 0, 3, 7},
                                               {1, 5, 6, 2}, {2, 6, 7, 3}, {0, 4, 5, 1}};

    // All corners at the origin.
    Box3()
    {
        T zero[24] = {};
        setCorners(zero);
    }

    // corners: c0..c7, x, y, z each.
    explicit Box3(const T* corners) { setCorners(corners); }

    // A fresh object (own count and listeners) with the same corners.
    Box3(const Box3& other) : Object3D() { setCorners(other.d_corners); }
    Box3& operator=(const Box3& other)
    {
        if (this != &other) setCorners(other.d_corners);
        return *this;
    }

    // Stores the 24 values and rebuilds the faces and the bounds.
    void setCorners(const T* corners)
    {
        for (int i = 0; i < 24; ++i) d_corners[i] = corners[i];
        rebuild();
    }

    // Maps every corner by the row-major 4 x 4 matrix m, dividing by w, and
    // rebuilds.
    void transform(const T* m)
    {
        for (int i = 0; i < 8; ++i) {
            T* c = d_corners + 3 * i;
            const T x = c[0], y = c[1], z = c[2];
            const T w = m[12] * x + m[13] * y + m[14] * z + m[15];
            c[0] = (m[0] * x + m[1] * y + m[2] * z + m[3]) / w;
            c[1] = (m[4] * x + m[5] * y + m[6] * z + m[7]) / w;
            c[2] = (m[8] * x + m[9] * y + m[10] * z + m[11]) / w;
        }
        rebuild();
    }

    const T* getCorners() const { return d_corners; }
    const T* getCorner(int i) const { return d_corners + 3 * i; }
    const Quad3<T>& getFace(int f) const { return d_faces[f]; }
    const BoundingBox3<T>& getBoundingBox() const { return d_bounds; }

    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override
    {
        const double min[3] = {double(d_bounds.d_min[0]), double(d_bounds.d_min[1]), double(d_bounds.d_min[2])};
        const double max[3] = {double(d_bounds.d_max[0]), double(d_bounds.d_max[1]), double(d_bounds.d_max[2])};
        calc.addBox(min, max);
        return calc;
    }

    // The six faces in face order, with their planes.
    void getFaces(std::vector<PolyFace3<double>>& faces) override
    {
        for (int f = 0; f < 6; ++f) faces.emplace_back(d_faces[f]);
    }

private:
    void rebuild()
    {
        d_bounds.makeEmpty();
        for (int i = 0; i < 8; ++i) d_bounds.grow(getCorner(i));
        for (int f = 0; f < 6; ++f) {
            const int* k = kFaceCorners[f];
            d_faces[f].set(getCorner(k[0]), getCorner(k[1]), getCorner(k[2]), getCorner(k[3]));
        }
    }

    T d_corners[24];           // c0..c7, x, y, z each
    Quad3<T> d_faces[6];       // in kFaceCorners order
    BoundingBox3<T> d_bounds;  // of the corners
};
