// Primitives for the primitive-tree tests: each owns its primitive and the
// DrawablePrim that the tree files, at a stable address.
#pragma once

#include "scene3d/prim/DrawablePrim.h"
#include "scene3d/prim/LineSegPrim.h"
#include "scene3d/prim/Material.h"
#include "scene3d/prim/PointPrim.h"
#include "scene3d/prim/QuadPrim.h"
#include "scene3d/prim/VestraPrimAttrSet.h"

#include <cstdint>
#include <memory>
#include <vector>

// Makes coloured test primitives: axis-aligned quads, line segments and points in a plane of
// constant z, with every vertex given a +z normal. Each primitive is kept with its DrawablePrim in
// a heap-held Shape, so the reference each maker returns stays valid as more shapes are added. The
// makers pass a raw primitive and its kind number to add. add takes ownership of the primitive,
// attaches an attribute set built from the Look, and builds the DrawablePrim over the primitive's
// vertex count.
struct Rgba8 {
    std::uint8_t r, g, b, a;
};

struct Shape {
    std::unique_ptr<Primitive> prim;
    DrawablePrim dp;
};

// Model viewer attributes of a group; the kind comes from the primitive.
struct Look {
    Material* material = nullptr;
    bool opaque = true;
    float lineWidth = 1.0f;
    float pointSize = 1.0f;
    bool selected = false;
    bool shown = true;
};

class Shapes {
public:
    // An axis-aligned rectangle facing +z, texture coordinates 0..1 over it.
    Shape& quad(float x0, float y0, float x1, float y1, float z, Rgba8 c, const Look& look = Look())
    {
        // Corners run (x0,y0), (x1,y0), (x1,y1), (x0,y1), counter-clockwise seen from +z when x0 <
        // x1 and y0 < y1.
        Vertex v[4] = {vertex(x0, y0, z, c), vertex(x1, y0, z, c), vertex(x1, y1, z, c), vertex(x0, y1, z, c)};
        v[0].setTexCoord(0, 0);
        v[1].setTexCoord(1, 0);
        v[2].setTexCoord(1, 1);
        v[3].setTexCoord(0, 1);
        // 3, 1 and 0 here and below are the quad, line and point kinds in PrimKind's numbering.
        return add(new QuadPrim(v[0], v[1], v[2], v[3]), 3, look);
    }
    Shape& line(float x0, float y0, float x1, float y1, float z, Rgba8 c, const Look& look = Look())
    {
        return add(new LineSegPrim(vertex(x0, y0, z, c), vertex(x1, y1, z, c)), 1, look);
    }
    Shape& point(float x, float y, float z, Rgba8 c, const Look& look = Look())
    {
        return add(new PointPrim(vertex(x, y, z, c)), 0, look);
    }

    std::vector<std::unique_ptr<Shape>>& all() { return d_shapes; }

private:
    static Vertex vertex(float x, float y, float z, Rgba8 c)
    {
        Vertex v(x, y, z);
        v.setColor(c.r, c.g, c.b, c.a);
        v.setNormal(0, 0, 1);
        return v;
    }

    Shape& add(Primitive* prim, std::uint32_t kind, const Look& look)
    {
        // Heap-held so the Shape, and the DrawablePrim inside it, keeps its address when d_shapes
        // grows.
        auto shape = std::make_unique<Shape>();
        shape->prim.reset(prim);
        VestraPrimAttrSet* set = VestraPrimAttrSet::make(kind, look.material, look.opaque, look.lineWidth,
                                                         look.pointSize, look.selected, look.shown);
        prim->setAttrSet(set);
        // The primitive now holds its own reference to the set, so this one is given back.
        set->unref();
        // The count is narrowed to 16 bits, ample for the four vertices at most made here.
        shape->dp = DrawablePrim(prim, static_cast<std::uint16_t>(prim->getNumVerts()));
        d_shapes.push_back(std::move(shape));
        return *d_shapes.back();
    }

    std::vector<std::unique_ptr<Shape>> d_shapes;
};
