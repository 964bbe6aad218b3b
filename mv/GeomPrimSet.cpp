/*
 * Builds a display's primitives from vertices and turns degenerate quads, triangles and lines into
 * smaller primitives. Each primitive is kept in a StableStore and listed for drawing or for
 * picking, and it grows the float bounds. Through attach it gets an attribute set of its own kind.
 * mapTexture turns a face's normal, an origin and tile sizes into planar texture coordinates.
 */
#include "mv/GeomPrimSet.h"

#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/PrimitiveAttrSet.h"

#include <cfloat>
#include <cmath>

namespace {

// The set for a primitive of `kind`: the given one when its kind matches.
// One reference for the caller, or null.
PrimitiveAttrSet* setOfKind(PrimitiveAttrSet* set, std::uint32_t kind)
{
    // A null set stays null; only points and lines may be given none.
    if (!set) return nullptr;
    if (set->getKind() == kind) {
        set->ref();
        return set;
    }
    return withKind(kind, set);
}

template <class P> void attach(P& prim, PrimitiveAttrSet* set, std::uint32_t kind)
{
    // setOfKind hands over one reference and the primitive keeps its own through setAttrSet, so
    // the local reference is dropped right away.
    PrimitiveAttrSet* own = setOfKind(set, kind);
    prim.setAttrSet(own);
    if (own) own->unref();
}

}  // namespace

void GeomPrimSet::clear(std::size_t quads, std::size_t triangles, std::size_t lines, std::size_t points)
{
    // Clearing the stores destroys the primitives the lists point at, so the lists are emptied
    // with them.
    d_faces.clear();
    d_faceEdges.clear();
    d_lines.clear();
    d_points.clear();
    d_linePoints.clear();
    d_quadStore.clear();
    d_triStore.clear();
    d_segmentStore.clear();
    d_pointStore.clear();
    d_bounds.makeEmpty();
    // Quads and triangles share the faces list, so it gets room for their sum; face edges and line
    // points are filled only by degeneracy and get no room.
    d_faces.reserve(quads + triangles);
    d_lines.reserve(lines);
    d_points.reserve(points);
    d_quadStore.reserve(quads);
    d_triStore.reserve(triangles);
    d_segmentStore.reserve(lines);
    d_pointStore.reserve(points);
}

void GeomPrimSet::swap(GeomPrimSet& other) noexcept
{
    // Stores and lists move together, so every pointer in a list still points into storage owned
    // by the same set.
    std::swap(d_quadStore, other.d_quadStore);
    std::swap(d_triStore, other.d_triStore);
    std::swap(d_segmentStore, other.d_segmentStore);
    std::swap(d_pointStore, other.d_pointStore);
    d_faces.swap(other.d_faces);
    d_faceEdges.swap(other.d_faceEdges);
    d_lines.swap(other.d_lines);
    d_points.swap(other.d_points);
    d_linePoints.swap(other.d_linePoints);
    std::swap(d_bounds, other.d_bounds);
}

bool GeomPrimSet::coincide(const Vertex& a, const Vertex& b)
{
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(double(a.d_pos[k]) - double(b.d_pos[k])) <= double(FLT_EPSILON))) return false;
    return true;
}

PointPrim* GeomPrimSet::makePoint(PrimitiveAttrSet* set, const Vertex& a)
{
    PointPrim* p = d_pointStore.emplace(a);
    attach(*p, set, PrimKind::kPoints);
    grow(a);
    return p;
}

LineSegPrim* GeomPrimSet::makeSegment(PrimitiveAttrSet* set, const Vertex& a, const Vertex& b)
{
    LineSegPrim* p = d_segmentStore.emplace(a, b);
    attach(*p, set, PrimKind::kLines);
    grow(a);
    grow(b);
    return p;
}

Primitive* GeomPrimSet::addPoint(PrimitiveAttrSet* set, const Vertex& a)
{
    PointPrim* p = makePoint(set, a);
    d_points.push_back(p);
    return p;
}

Primitive* GeomPrimSet::addLine(PrimitiveAttrSet* set, const Vertex& a, const Vertex& b)
{
    // A zero-length line still adds a point, so it stays pickable and still grows the bounds.
    if (coincide(a, b)) {
        PointPrim* p = makePoint(set, a);
        d_linePoints.push_back(p);
        return p;
    }
    LineSegPrim* s = makeSegment(set, a, b);
    d_lines.push_back(s);
    return s;
}

Primitive* GeomPrimSet::addFaceEdge(PrimitiveAttrSet* set, const Vertex& a, const Vertex& b)
{
    if (coincide(a, b)) {
        PointPrim* p = makePoint(set, a);
        d_linePoints.push_back(p);
        return p;
    }
    LineSegPrim* s = makeSegment(set, a, b);
    d_faceEdges.push_back(s);
    return s;
}

Primitive* GeomPrimSet::addTriangle(PrimitiveAttrSet* set, const Vertex& a, const Vertex& b, const Vertex& c)
{
    // A triangle that collapses on one side becomes an edge through the two distinct positions,
    // listed for picking.
    if (coincide(a, b)) return addFaceEdge(set, b, c);
    if (coincide(b, c)) return addFaceEdge(set, c, a);
    if (coincide(c, a)) return addFaceEdge(set, a, b);
    TriPrim* t = d_triStore.emplace(a, b, c);
    attach(*t, set, PrimKind::kTriangles);
    grow(a);
    grow(b);
    grow(c);
    d_faces.push_back(t);
    return t;
}

Primitive* GeomPrimSet::addQuad(PrimitiveAttrSet* set, const Vertex& a, const Vertex& b, const Vertex& c,
                                const Vertex& d)
{
    // The first coinciding pair decides. For example, quad a b c d with b=c becomes triangle c d
    // a, and if c=d as well, that becomes edge d a.
    if (coincide(a, b)) return addTriangle(set, b, c, d);
    if (coincide(b, c)) return addTriangle(set, c, d, a);
    if (coincide(c, d)) return addTriangle(set, d, a, b);
    if (coincide(d, a)) return addTriangle(set, a, b, c);
    QuadPrim* q = d_quadStore.emplace(a, b, c, d);
    attach(*q, set, PrimKind::kQuads);
    grow(a);
    grow(b);
    grow(c);
    grow(d);
    d_faces.push_back(q);
    return q;
}

void GeomPrimSet::mapTexture(Vertex* verts, std::uint32_t count, const float origin[3], double tileWidth,
                             double tileHeight)
{
    if (count == 0) return;
    const double n[3] = {verts[0].d_normal[0], verts[0].d_normal[1], verts[0].d_normal[2]};
    double s[3] = {1, 0, 0};
    // S always has z = 0, at right angles to the horizontal part of N.
    if (n[0] != 0 || n[1] != 0) {
        const double len = std::sqrt(n[1] * n[1] + n[0] * n[0]);
        s[0] = -n[1] / len;
        s[1] = n[0] / len;
        s[2] = 0;
    }
    // For example, N = (0,0,1) keeps S = (1,0,0) and gives T = (0,1,0), so s follows x and t
    // follows y. N = (1,0,0) gives S = (0,1,0) and T = (0,0,1).
    double t[3] = {n[1] * s[2] - n[2] * s[1], n[2] * s[0] - n[0] * s[2], n[0] * s[1] - n[1] * s[0]};
    const double tlen = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    if (tlen > 0) {
        for (double& v : t) v /= tlen;
    } else {
        // No normal: the face is mapped as if it were horizontal.
        t[0] = 0;
        t[1] = 1;
        t[2] = 0;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const double d[3] = {double(verts[i].d_pos[0]) - origin[0], double(verts[i].d_pos[1]) - origin[1],
                             double(verts[i].d_pos[2]) - origin[2]};
        const double ds = s[0] * d[0] + s[1] * d[1] + s[2] * d[2];
        const double dt = t[0] * d[0] + t[1] * d[1] + t[2] * d[2];
        // Dividing by the tile sizes gives coordinates in tiles: a vertex 2.5 along S with a tile
        // width of 0.5 gets s = 5.
        verts[i].setTexCoord(float(ds / tileWidth), float(dt / tileHeight));
    }
}

void GeomPrimSet::mapTexture(Primitive& prim, const float origin[3], double tileWidth, double tileHeight)
{
    // Every primitive of a set is one of the four classes, told apart by
    // its vertex count.
    switch (prim.getNumVerts()) {
    case 2:
        mapTexture(&static_cast<LineSegPrim&>(prim).vertex(0), 2, origin, tileWidth, tileHeight);
        break;
    case 3:
        mapTexture(&static_cast<TriPrim&>(prim).vertex(0), 3, origin, tileWidth, tileHeight);
        break;
    case 4:
        mapTexture(&static_cast<QuadPrim&>(prim).vertex(0), 4, origin, tileWidth, tileHeight);
        break;
    // Points, with one vertex, get no texture coordinates.
    default:
        break;
    }
}
