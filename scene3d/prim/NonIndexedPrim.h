// NonIndexedPrim<N>: a primitive of N (1 to 4) vertices held inline, after
// the attribute-set reference. The draw slots are unrolled over the fixed
// count: immediate-mode drawing calls them once per primitive.
#pragma once

#include "scene3d/prim/Primitive.h"

#include <GL/gl.h>

#include <cstring>

template <std::uint32_t N> class NonIndexedPrim : public Primitive {
    static_assert(N >= 1 && N <= 4, "one to four vertices");

public:
    static constexpr std::uint32_t kNumVerts = N;

    // Default-made vertices.
    NonIndexedPrim() = default;
    explicit NonIndexedPrim(const Vertex (&verts)[N])
    {
        for (std::uint32_t i = 0; i < N; ++i) d_verts[i] = verts[i];
    }

    void drawPos() override
    {
        for (const Vertex& v : d_verts) glVertex3fv(v.d_pos);
    }
    void drawNormPos() override
    {
        for (const Vertex& v : d_verts) {
            glNormal3fv(v.d_normal);
            glVertex3fv(v.d_pos);
        }
    }
    void drawColorPos() override
    {
        for (const Vertex& v : d_verts) {
            glColor4ubv(v.d_color);
            glVertex3fv(v.d_pos);
        }
    }
    void drawColorNormPos() override
    {
        for (const Vertex& v : d_verts) {
            glColor4ubv(v.d_color);
            glNormal3fv(v.d_normal);
            glVertex3fv(v.d_pos);
        }
    }
    void drawTexPos() override
    {
        for (const Vertex& v : d_verts) {
            glTexCoord2fv(v.d_texCoord);
            glVertex3fv(v.d_pos);
        }
    }
    void drawTexNormPos() override
    {
        for (const Vertex& v : d_verts) {
            glTexCoord2fv(v.d_texCoord);
            glNormal3fv(v.d_normal);
            glVertex3fv(v.d_pos);
        }
    }

    std::uint32_t getNumVerts() const override { return N; }
    const Vertex& getVertex(std::uint32_t i) const override { return d_verts[i]; }
    void copyVertices(Vertex* out, std::uint32_t count) const override
    {
        std::memcpy(static_cast<void*>(out), d_verts, sizeof(Vertex) * (count < N ? count : N));
    }

    // Writable access, for callers that set colours or flat normals.
    Vertex& vertex(std::uint32_t i) { return d_verts[i]; }
    // Writes the face normal into every vertex (flat shading).
    void setFlatNormal()
    {
        const auto n = faceNormal();
        for (Vertex& v : d_verts) v.setNormal(n[0], n[1], n[2]);
    }

protected:
    Vertex d_verts[N];
};
