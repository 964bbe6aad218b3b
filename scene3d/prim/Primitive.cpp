/*
 * Implements what all primitives share: counted handling of the attribute set in copy, assignment
 * and destruction, per-vertex draw loops built on getNumVerts and getVertex, vertex copying and
 * the face normal. Subclasses supply the count, the vertices and the GL mode. begin and end
 * bracket a single primitive with glBegin and glEnd of that mode, while the draw slots emit only
 * vertex data.
 */
#include "scene3d/prim/Primitive.h"

#include "util/Assert.h"
#include "scene3d/prim/PrimitiveAttrSet.h"

#include <GL/gl.h>

#include <cmath>

Primitive::Primitive(const Primitive& other) : d_attrSet(other.d_attrSet)
{
    // The copy points at the same set, so it takes its own reference, which the destructor later
    // drops.
    if (d_attrSet) d_attrSet->ref();
}

Primitive& Primitive::operator=(const Primitive& other)
{
    // Uses the same counted replacement as setAttrSet, so each primitive keeps exactly one
    // reference to whichever set it ends up with.
    RefObject::assign(d_attrSet, other.d_attrSet);
    return *this;
}

Primitive::~Primitive()
{
    if (d_attrSet) d_attrSet->unref();
}

void Primitive::begin()
{
    glBegin(getGLMode());
}

void Primitive::end()
{
    glEnd();
}

// The count is read again after every vertex: a primitive may change it
// while it is drawn.
void Primitive::drawPos()
{
    for (std::uint32_t i = 0; i < getNumVerts(); ++i) glVertex3fv(getVertex(i).d_pos);
}

void Primitive::drawNormPos()
{
    for (std::uint32_t i = 0; i < getNumVerts(); ++i) {
        const Vertex& v = getVertex(i);
        glNormal3fv(v.d_normal);
        glVertex3fv(v.d_pos);
    }
}

void Primitive::drawColorPos()
{
    for (std::uint32_t i = 0; i < getNumVerts(); ++i) {
        const Vertex& v = getVertex(i);
        glColor4ubv(v.d_color);
        glVertex3fv(v.d_pos);
    }
}

void Primitive::drawColorNormPos()
{
    for (std::uint32_t i = 0; i < getNumVerts(); ++i) {
        const Vertex& v = getVertex(i);
        glColor4ubv(v.d_color);
        glNormal3fv(v.d_normal);
        glVertex3fv(v.d_pos);
    }
}

void Primitive::drawTexPos()
{
    for (std::uint32_t i = 0; i < getNumVerts(); ++i) {
        const Vertex& v = getVertex(i);
        glTexCoord2fv(v.d_texCoord);
        glVertex3fv(v.d_pos);
    }
}

void Primitive::drawTexNormPos()
{
    for (std::uint32_t i = 0; i < getNumVerts(); ++i) {
        const Vertex& v = getVertex(i);
        glTexCoord2fv(v.d_texCoord);
        glNormal3fv(v.d_normal);
        glVertex3fv(v.d_pos);
    }
}

void Primitive::copyVertices(Vertex* out, std::uint32_t count) const
{
    const std::uint32_t n = getNumVerts();
    // Each vertex is copied as soon as getVertex returns it, so a scratch vertex shared by all
    // indices still copies correctly. For example, a count of 5 on a triangle copies only three
    // vertices.
    for (std::uint32_t i = 0; i < count && i < n; ++i) out[i] = getVertex(i);
}

void Primitive::setAttrSet(PrimitiveAttrSet* set)
{
    RefObject::assign(d_attrSet, set);
}

std::array<float, 3> Primitive::faceNormal() const
{
    // Vertices 0, 1 and 2 are read below, so points and line segments must not call this.
    VISTREL_ASSERT("scene3d/Primitive", getNumVerts() >= 3);
    // Copies: getVertex may hand out one scratch vertex for every index.
    const Vertex a = getVertex(0), b = getVertex(1), c = getVertex(2);
    const float u[3] = {b.d_pos[0] - a.d_pos[0], b.d_pos[1] - a.d_pos[1], b.d_pos[2] - a.d_pos[2]};
    const float v[3] = {c.d_pos[0] - a.d_pos[0], c.d_pos[1] - a.d_pos[1], c.d_pos[2] - a.d_pos[2]};
    // Cross product u × v. For A=(0,0,0), B=(1,0,0) and C=(0,1,0): u=(1,0,0), v=(0,1,0),
    // n=(0,0,1), length 1, so the normal is (0,0,1). Counter-clockwise vertices seen from +z give
    // +z.
    const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as !(length > 0) so that a NaN length from non-finite positions also yields the zero
    // vector, not NaN components.
    if (!(length > 0)) return {0, 0, 0};
    return {n[0] / length, n[1] / length, n[2] / length};
}
