// TriPrim: one triangle, drawn as GL_TRIANGLES.
#pragma once

#include "scene3d/prim/NonIndexedPrim.h"

class TriPrim : public NonIndexedPrim<3> {
public:
    TriPrim() = default;
    TriPrim(const Vertex& a, const Vertex& b, const Vertex& c) : NonIndexedPrim<3>({a, b, c}) {}

    std::uint32_t getGLMode() const override;
};
