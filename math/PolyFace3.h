// PolyFace3<T>: a planar face with any number of vertices, owning a copy of
// them (x, y, z per vertex) and its plane. This is the form in which objects
// hand their faces to picking.
#pragma once

#include "math/IFace3.h"

#include <vector>

template <class T> class PolyFace3 : public IFace3<T> {
public:
    PolyFace3() : d_plane{T(0), T(0), T(0), T(0)} {}

    // The plane is taken through the first three vertices.
    PolyFace3(const T* coords, int numVerts) : d_verts(coords, coords + 3 * numVerts)
    {
        if (numVerts >= 3)
            IFace3<T>::planeThrough(coords, coords + 3, coords + 6, d_plane);
        else
            d_plane[0] = d_plane[1] = d_plane[2] = d_plane[3] = T(0);
    }

    PolyFace3(const T* coords, int numVerts, const T* plane) : d_verts(coords, coords + 3 * numVerts)
    {
        for (int i = 0; i < 4; ++i) d_plane[i] = plane[i];
    }

    // A copy of any face, converting the coordinate type.
    template <class U> explicit PolyFace3(const IFace3<U>& face)
    {
        const int n = face.getNumVerts();
        d_verts.reserve(3 * n);
        for (int i = 0; i < n; ++i) {
            const U* v = face.getVertex(i);
            for (int k = 0; k < 3; ++k) d_verts.push_back(static_cast<T>(v[k]));
        }
        const U* plane = face.getPlane();
        for (int i = 0; i < 4; ++i) d_plane[i] = static_cast<T>(plane[i]);
    }

    const T* getPlane() const override { return d_plane; }
    bool contains(const T* point) const override
    {
        return IFace3<T>::polygonContains(d_verts.data(), getNumVerts(), point);
    }
    int getNumVerts() const override { return static_cast<int>(d_verts.size() / 3); }
    // An index out of range gives vertex 0 (null for a face without vertices).
    const T* getVertex(int i) const override
    {
        if (d_verts.empty()) return nullptr;
        return d_verts.data() + 3 * ((i >= 0 && i < getNumVerts()) ? i : 0);
    }

private:
    std::vector<T> d_verts;  // x, y, z per vertex
    T d_plane[4];
};
