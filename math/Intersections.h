// Intersections: the exact geometric tests behind object picking, over the
// coordinate type T. Points, directions and axes are x, y, z triples; segments
// and rays are Segment3 records (start, direction, end); faces are convex
// planar IFace3 polygons.
//
// Picking meets whatever geometry objects hand it, so nothing here asserts:
// faces of fewer than three vertices or with a zero normal, zero directions
// and non-finite values give no hit (false) and leave the outputs untouched.
#pragma once

#include "core/Segment3.h"
#include "math/IFace3.h"
#include "math/Vector3.h"

#include <cmath>

namespace intersections {

namespace detail {

using vec3::cross;
using vec3::dot;

template <class T> bool finite3(const T* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

template <class T> bool isZero3(const T* v)
{
    return v[0] == T(0) && v[1] == T(0) && v[2] == T(0);
}

// At least three vertices, all finite, and a finite plane whose normal is not
// zero (collinear leading vertices give the all-zero plane).
template <class T> bool usableFace(const IFace3<T>& face)
{
    const int n = face.getNumVerts();
    if (n < 3) return false;
    const T* plane = face.getPlane();
    if (!finite3(plane) || !std::isfinite(plane[3]) || isZero3(plane)) return false;
    for (int i = 0; i < n; ++i)
        if (!finite3(face.getVertex(i))) return false;
    return true;
}

// Edge i of the face: V(i+1) - V(i), the last edge closing to V0.
template <class T> void edge(const IFace3<T>& face, int i, T* out)
{
    const T* a = face.getVertex(i);
    const T* b = face.getVertex((i + 1) % face.getNumVerts());
    for (int k = 0; k < 3; ++k) out[k] = b[k] - a[k];
}

}  // namespace detail

// min and max of axis . v over the face's vertices. The axis need not be of
// unit length. False for a face of fewer than three vertices or when any
// value is not finite.
template <class T> bool projectionInterval(const IFace3<T>& face, const T* axis, T& min, T& max)
{
    const int n = face.getNumVerts();
    if (n < 3) return false;
    T lo = T(0), hi = T(0);
    for (int i = 0; i < n; ++i) {
        const T v = detail::dot(axis, face.getVertex(i));
        if (!std::isfinite(v)) return false;
        if (i == 0 || v < lo) lo = v;
        if (i == 0 || v > hi) hi = v;
    }
    min = lo;
    max = hi;
    return true;
}

namespace detail {

// True when the intervals of a and b on the normalised axis are disjoint (one's
// minimum above the other's maximum; touching intervals overlap). An axis of
// zero length separates nothing. Values that cannot be computed finitely also
// answer true, so that the caller refuses rather than guesses.
template <class T> bool separates(const IFace3<T>& a, const IFace3<T>& b, const T* axis)
{
    const T len = std::sqrt(dot(axis, axis));
    if (len == T(0)) return false;
    if (!std::isfinite(len)) return true;
    const T unit[3] = {axis[0] / len, axis[1] / len, axis[2] / len};
    T minA, maxA, minB, maxB;
    if (!projectionInterval(a, unit, minA, maxA) || !projectionInterval(b, unit, minB, maxB)) return true;
    return minA > maxB || minB > maxA;
}

// True when the plane of `face`, as the value normal . vertex 0, lies outside
// the interval of `other` on that normal.
template <class T> bool planeMisses(const IFace3<T>& face, const IFace3<T>& other)
{
    const T* normal = face.getPlane();
    const T offset = dot(normal, face.getVertex(0));
    T lo, hi;
    if (!std::isfinite(offset) || !projectionInterval(other, normal, lo, hi)) return true;
    return offset < lo || offset > hi;
}

}  // namespace detail

// Where the segment crosses the face. With s0 and s1 the plane values of the
// segment's start and end, it crosses when exactly one of them is negative: a
// point on the plane counts as on the normal side, as in pointInsideBox, so a
// segment that only touches the plane from that side does not cross. The
// crossing point, start + t * direction, is a hit when the face contains it.
// On a hit writes the point and, when param is given, t (0 at the start, 1 at
// the end). A segment parallel to the plane never hits.
template <class T>
bool segmentMeetsFace(const Segment3<T>& segment, const IFace3<T>& face, T* point, T* param = nullptr)
{
    if (!detail::usableFace(face)) return false;
    const T* plane = face.getPlane();
    const T s0 = detail::dot(plane, segment.d_start) + plane[3];
    const T s1 = detail::dot(plane, segment.d_end) + plane[3];
    if (!std::isfinite(s0) || !std::isfinite(s1)) return false;
    if ((s0 >= T(0)) == (s1 >= T(0))) return false;
    const T along = detail::dot(plane, segment.d_dir);
    if (along == T(0) || !std::isfinite(along)) return false;
    const T t = -s0 / along;
    T p[3];
    for (int k = 0; k < 3; ++k) p[k] = segment.d_start[k] + t * segment.d_dir[k];
    if (!detail::finite3(p) || !face.contains(p)) return false;
    for (int k = 0; k < 3; ++k) point[k] = p[k];
    if (param) *param = t;
    return true;
}

// True when p lies strictly inside the box, that is on the inner side
// (a*x + b*y + c*z + d < 0) of all six face planes. A point on a face is
// outside, and so is a non-finite point and every point of a box with a
// zero face plane. Box: Box3<T>, or any type whose getFace(f), f = 0..5,
// gives an IFace3<T> with its normal pointing out of the volume.
template <class T, class Box> bool pointInsideBox(const T* p, const Box& box)
{
    for (int f = 0; f < 6; ++f) {
        const T* plane = box.getFace(f).getPlane();
        if (!(detail::dot(plane, p) + plane[3] < T(0))) return false;
    }
    return true;
}

// Moves a point of the segment's line that lies beyond either end onto the
// nearer end, measured along the direction; a point between the ends (or at
// one) is kept. A zero direction, or a non-finite value, keeps the point.
template <class T> void clampToSegment(const Segment3<T>& segment, T* point)
{
    const T* d = segment.d_dir;
    const T p = detail::dot(d, point);
    const T s = detail::dot(d, segment.d_start);
    const T e = detail::dot(d, segment.d_end);
    const T* to = nullptr;
    if (s > p && e > p)
        to = (s - p <= e - p) ? segment.d_start : segment.d_end;
    else if (p > s && p > e)
        to = (p - s <= p - e) ? segment.d_start : segment.d_end;
    if (to)
        for (int k = 0; k < 3; ++k) point[k] = to[k];
}

// The points of the lines through a and b (each its start along its
// direction, not limited to the segment) that are nearest each other: onA is
// where a's line meets the plane containing b's line and the direction
// perpendicular to both. False when the directions are parallel (their cross
// product is exactly zero, as it is for a zero direction) or when any value
// is not finite.
template <class T> bool closestPointsOfLines(const Segment3<T>& a, const Segment3<T>& b, T* onA, T* onB)
{
    T w[3];
    detail::cross(a.d_dir, b.d_dir, w);
    if (detail::isZero3(w)) return false;
    const T ww = detail::dot(w, w);
    if (!(ww > T(0)) || !std::isfinite(ww)) return false;
    const T r[3] = {b.d_start[0] - a.d_start[0], b.d_start[1] - a.d_start[1], b.d_start[2] - a.d_start[2]};
    T rb[3], ra[3];
    detail::cross(r, b.d_dir, rb);
    detail::cross(r, a.d_dir, ra);
    const T ta = detail::dot(rb, w) / ww;
    const T tb = detail::dot(ra, w) / ww;
    T pa[3], pb[3];
    for (int k = 0; k < 3; ++k) {
        pa[k] = a.d_start[k] + ta * a.d_dir[k];
        pb[k] = b.d_start[k] + tb * b.d_dir[k];
    }
    if (!detail::finite3(pa) || !detail::finite3(pb)) return false;
    for (int k = 0; k < 3; ++k) {
        onA[k] = pa[k];
        onB[k] = pb[k];
    }
    return true;
}

// The distance between the lines through a and b, as between the points of
// closestPointsOfLines; false when those are refused (parallel lines too).
template <class T> bool distanceOfLines(const Segment3<T>& a, const Segment3<T>& b, T& distance)
{
    T pa[3], pb[3];
    if (!closestPointsOfLines(a, b, pa, pb)) return false;
    const T d[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    const T len = std::sqrt(detail::dot(d, d));
    if (!std::isfinite(len)) return false;
    distance = len;
    return true;
}

// Whether two convex planar faces meet, by separating axes; touching (a shared
// vertex or edge, or a vertex on the other face) counts as meeting. The axes:
// each face's normal; for faces in parallel planes, each face's edges crossed
// with its own normal; otherwise each edge of b crossed with each edge of a.
// False when either face is unusable (fewer than three vertices, zero normal,
// non-finite values).
template <class T> bool facesMeet(const IFace3<T>& a, const IFace3<T>& b)
{
    if (!detail::usableFace(a) || !detail::usableFace(b)) return false;
    if (detail::planeMisses(a, b)) return false;
    const T* na = a.getPlane();
    const T* nb = b.getPlane();
    T c[3];
    detail::cross(nb, na, c);
    T axis[3], e[3];
    if (detail::isZero3(c)) {
        // One plane: only the in-plane edge normals can still separate.
        for (int i = 0; i < a.getNumVerts(); ++i) {
            detail::edge(a, i, e);
            detail::cross(e, na, axis);
            if (detail::separates(a, b, axis)) return false;
        }
        for (int i = 0; i < b.getNumVerts(); ++i) {
            detail::edge(b, i, e);
            detail::cross(e, nb, axis);
            if (detail::separates(a, b, axis)) return false;
        }
        return true;
    }
    if (detail::planeMisses(b, a)) return false;
    T f[3];
    for (int i = 0; i < b.getNumVerts(); ++i) {
        detail::edge(b, i, e);
        for (int j = 0; j < a.getNumVerts(); ++j) {
            detail::edge(a, j, f);
            detail::cross(e, f, axis);
            if (detail::separates(a, b, axis)) return false;
        }
    }
    return true;
}

}  // namespace intersections
