// QuadPrim: one quad (vertices in order around it), drawn as GL_QUADS.
#pragma once

#include "scene3d/prim/NonIndexedPrim.h"

class QuadPrim : public NonIndexedPrim<4> {
public:
    QuadPrim() = default;
    QuadPrim(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) : NonIndexedPrim<4>({a, b, c, d}) {}

    std::uint32_t getGLMode() const override;
};
