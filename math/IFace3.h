// IFace3<T>: a planar face in space. The plane is four values a, b, c, d with
// a*x + b*y + c*z + d = 0 and (a, b, c) of unit length; its normal side is
// the side the vertices turn counter-clockwise around. Vertices are x, y, z
// triples.
#pragma once

#include "math/Vector3.h"

#include <cmath>

template <class T> class IFace3 {
public:
    virtual ~IFace3() = default;

    // a, b, c, d.
    virtual const T* getPlane() const = 0;
    // True when the point, taken to lie in the plane, is inside the face or on
    // its border.
    virtual bool contains(const T* point) const = 0;
    virtual int getNumVerts() const = 0;
    virtual const T* getVertex(int i) const = 0;

    // The plane through a, b, c: n = normalize((b - a) x (c - a)), d = -n.a.
    // Collinear points give the all-zero plane, which every point lies on.
    static void planeThrough(const T* a, const T* b, const T* c, T* plane)
    {
        T u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        T v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        T n[3];
        cross(u, v, n);
        T len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(len > T(0))) {
            plane[0] = plane[1] = plane[2] = plane[3] = T(0);
            return;
        }
        for (int i = 0; i < 3; ++i) plane[i] = n[i] / len;
        plane[3] = -(plane[0] * a[0] + plane[1] * a[1] + plane[2] * a[2]);
    }

    // Edge test over numVerts consecutive triples: with ci = (Vi+1 - Vi) x (P - Vi),
    // the last edge closing to V0, P is inside when ci . ci+1 >= 0 for every
    // pair of cyclically consecutive edges. A point on an edge gives ci = 0 and
    // so passes that edge. Fewer than three vertices contain nothing.
    static bool polygonContains(const T* verts, int numVerts, const T* p)
    {
        if (numVerts < 3) return false;
        T first[3];
        T prev[3];
        edgeCross(verts, numVerts, 0, p, first);
        prev[0] = first[0];
        prev[1] = first[1];
        prev[2] = first[2];
        for (int i = 1; i < numVerts; ++i) {
            T c[3];
            edgeCross(verts, numVerts, i, p, c);
            if (dot(prev, c) < T(0)) return false;
            prev[0] = c[0];
            prev[1] = c[1];
            prev[2] = c[2];
        }
        return dot(prev, first) >= T(0);
    }

protected:
    static void cross(const T* u, const T* v, T* out) { vec3::cross(u, v, out); }
    static T dot(const T* u, const T* v) { return vec3::dot(u, v); }

    // (V(i+1) - Vi) x (P - Vi), with V(n) = V0.
    static void edgeCross(const T* verts, int numVerts, int i, const T* p, T* out)
    {
        const T* a = verts + 3 * i;
        const T* b = verts + 3 * ((i + 1) % numVerts);
        T e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        T w[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        cross(e, w, out);
    }
};
