// LineSegPrim: one line segment, drawn as GL_LINES.
#pragma once

#include "scene3d/prim/NonIndexedPrim.h"

class LineSegPrim : public NonIndexedPrim<2> {
public:
    LineSegPrim() = default;
    LineSegPrim(const Vertex& a, const Vertex& b) : NonIndexedPrim<2>({a, b}) {}

    std::uint32_t getGLMode() const override;
};
