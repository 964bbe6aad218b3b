// Quad3<T>: a four-cornered planar face. Layout: four vertices of three values
// each, then the plane of vertices 0, 1, 2.
#pragma once

#include "math/IFace3.h"

template <class T> class Quad3 : public IFace3<T> {
public:
    // Degenerate: every vertex at the origin, all-zero plane.
    Quad3() { set(kOrigin, kOrigin, kOrigin, kOrigin); }
    Quad3(const T* v0, const T* v1, const T* v2, const T* v3) { set(v0, v1, v2, v3); }

    void set(const T* v0, const T* v1, const T* v2, const T* v3)
    {
        const T* v[4] = {v0, v1, v2, v3};
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) d_verts[3 * i + k] = v[i][k];
        IFace3<T>::planeThrough(v0, v1, v2, d_plane);
    }

    const T* getPlane() const override { return d_plane; }
    bool contains(const T* point) const override { return IFace3<T>::polygonContains(d_verts, 4, point); }
    int getNumVerts() const override { return 4; }
    // An index outside 0..3 gives vertex 0.
    const T* getVertex(int i) const override { return d_verts + 3 * ((i >= 0 && i < 4) ? i : 0); }

private:
    static constexpr T kOrigin[3] = {T(0), T(0), T(0)};

    T d_verts[12];  // x, y, z of vertices 0..3
    T d_plane[4];   // through vertices 0, 1, 2
};
