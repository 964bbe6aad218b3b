// Primitive: the smallest drawable piece of model geometry (a point, a line
// segment, a triangle, a quad, a grid cell). It holds its own vertices (in the
// subclasses) and a counted reference to the attribute set that says how it
// is drawn; the primitive tree files it under that set.
//
// The six draw slots emit vertices only: the caller brackets them with
// begin()/end() for one primitive, or with its own glBegin/glEnd around many
// primitives of the same GL mode.
#pragma once

#include "scene3d/prim/Vertex.h"

#include <array>
#include <cstdint>

class PrimitiveAttrSet;

class Primitive {
public:
    Primitive() = default;
    // A copy shares the attribute set (one more reference).
    Primitive(const Primitive& other);
    Primitive& operator=(const Primitive& other);
    // Drops the attribute-set reference.
    virtual ~Primitive();

    virtual void begin();
    virtual void drawPos();
    virtual void drawNormPos();
    virtual void drawColorPos();
    virtual void drawColorNormPos();
    virtual void drawTexPos();
    virtual void drawTexNormPos();
    virtual void end();
    virtual std::uint32_t getNumVerts() const = 0;
    // May return a scratch vertex that the next call overwrites: copy it at once.
    virtual const Vertex& getVertex(std::uint32_t i) const = 0;
    virtual std::uint32_t getGLMode() const = 0;
    // Copies the first `count` vertices (at most getNumVerts()) to `out`.
    virtual void copyVertices(Vertex* out, std::uint32_t count) const;

    // The interned attribute set the primitive tree files it under, counted.
    // Setting the same set again changes nothing.
    void setAttrSet(PrimitiveAttrSet* set);
    PrimitiveAttrSet* getAttrSet() const { return d_attrSet; }

    // normalize((B - A) x (C - A)) for the positions of vertices 0, 1, 2; the
    // zero vector when they are collinear. Needs at least three vertices.
    std::array<float, 3> faceNormal() const;

protected:
    PrimitiveAttrSet* d_attrSet = nullptr;  // counted; may be null
};
