// GeomPrimSet: the primitives of one piece of model geometry, as a geometry
// display holds them, with their bounds.
//
// Lists, each in insertion order:
//   faces       triangles and quads                       drawn, counted
//   lines       line segments sent as lines               drawn, counted
//   points      points sent as points                     drawn, counted
//   faceEdges   segments that faces degenerated into      picking only
//   linePoints  points that lines and edges degenerated into  picking only
// Every primitive added grows the float bounds (empty: min +FLT_MAX, max
// -FLT_MAX).
//
// Degeneracy: two positions coincide when no coordinate differs by more
// than FLT_EPSILON. The first rule that holds decides:
//   quad a b c d   a=b: triangle b c d; b=c: c d a; c=d: d a b; d=a: a b c
//   triangle a b c a=b: edge b c; b=c: edge c a; c=a: edge a b
//   line / edge    a=b: a point in linePoints
//
// Attribute sets: a primitive takes the set it is given when the set's kind
// is its own kind, otherwise the interned set of its kind with the same
// values (withKind). Points and lines may be given none.
//
// The primitives live in chunks that never move, so their addresses stay
// valid while the set holds them (the primitive tree's elements point at
// them).
#pragma once

#include "core/BoundingBox3.h"
#include "scene3d/prim/LineSegPrim.h"
#include "scene3d/prim/PointPrim.h"
#include "scene3d/prim/QuadPrim.h"
#include "scene3d/prim/TriPrim.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class PrimitiveAttrSet;

// Storage whose elements keep their addresses: chunks are reserved once and
// never grow past their capacity.
template <class T> class StableStore {
public:
    void reserve(std::size_t n)
    {
        if (n == 0) return;
        d_chunks.emplace_back();
        d_chunks.back().reserve(n);
    }
    template <class... Args> T* emplace(Args&&... args)
    {
        if (d_chunks.empty() || d_chunks.back().size() == d_chunks.back().capacity()) {
            d_chunks.emplace_back();
            d_chunks.back().reserve(std::max<std::size_t>(64, d_size / 2));
        }
        d_chunks.back().emplace_back(std::forward<Args>(args)...);
        ++d_size;
        return &d_chunks.back().back();
    }
    void clear()
    {
        d_chunks.clear();
        d_size = 0;
    }
    std::size_t size() const { return d_size; }

private:
    std::vector<std::vector<T>> d_chunks;
    std::size_t d_size = 0;
};

class GeomPrimSet {
public:
    GeomPrimSet() = default;
    GeomPrimSet(const GeomPrimSet&) = delete;
    GeomPrimSet& operator=(const GeomPrimSet&) = delete;
    ~GeomPrimSet() = default;

    // Destroys every primitive, empties the bounds and makes room for the
    // announced numbers (degenerate ones need no room of their own).
    void clear(std::size_t quads, std::size_t triangles, std::size_t lines, std::size_t points);
    void swap(GeomPrimSet& other) noexcept;

    // Each returns the primitive made, after the degeneracy rules.
    Primitive* addPoint(PrimitiveAttrSet* set, const Vertex& a);
    Primitive* addLine(PrimitiveAttrSet* set, const Vertex& a, const Vertex& b);
    Primitive* addTriangle(PrimitiveAttrSet* set, const Vertex& a, const Vertex& b, const Vertex& c);
    Primitive* addQuad(PrimitiveAttrSet* set, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);

    static bool coincide(const Vertex& a, const Vertex& b);

    // Planar texture coordinates for vertices that share vertex 0's normal N:
    // s along S = normalize(-Ny, Nx, 0) ((1, 0, 0) when N is along z), t
    // along T = normalize(N x S), both measured from `origin` in tiles.
    static void mapTexture(Vertex* verts, std::uint32_t count, const float origin[3], double tileWidth,
                           double tileHeight);
    // The same on a primitive of this set; nothing for a point.
    static void mapTexture(Primitive& prim, const float origin[3], double tileWidth, double tileHeight);

    const std::vector<Primitive*>& faces() const { return d_faces; }
    const std::vector<LineSegPrim*>& lines() const { return d_lines; }
    const std::vector<PointPrim*>& points() const { return d_points; }
    const std::vector<LineSegPrim*>& faceEdges() const { return d_faceEdges; }
    const std::vector<PointPrim*>& linePoints() const { return d_linePoints; }
    const BoundingBox3<float>& bounds() const { return d_bounds; }
    // Primitives that are drawn: faces, lines and points.
    std::size_t drawnCount() const { return d_faces.size() + d_lines.size() + d_points.size(); }

private:
    Primitive* addFaceEdge(PrimitiveAttrSet* set, const Vertex& a, const Vertex& b);
    PointPrim* makePoint(PrimitiveAttrSet* set, const Vertex& a);
    LineSegPrim* makeSegment(PrimitiveAttrSet* set, const Vertex& a, const Vertex& b);
    void grow(const Vertex& v) { d_bounds.grow(v.d_pos); }

    StableStore<QuadPrim> d_quadStore;
    StableStore<TriPrim> d_triStore;
    StableStore<LineSegPrim> d_segmentStore;
    StableStore<PointPrim> d_pointStore;
    std::vector<Primitive*> d_faces;
    std::vector<LineSegPrim*> d_faceEdges;
    std::vector<LineSegPrim*> d_lines;
    std::vector<PointPrim*> d_points;
    std::vector<PointPrim*> d_linePoints;
    BoundingBox3<float> d_bounds;
};
