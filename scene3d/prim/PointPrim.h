// PointPrim: one point, drawn as GL_POINTS.
#pragma once

#include "scene3d/prim/NonIndexedPrim.h"

class PointPrim : public NonIndexedPrim<1> {
public:
    PointPrim() = default;
    explicit PointPrim(const Vertex& a) : NonIndexedPrim<1>({a}) {}

    std::uint32_t getGLMode() const override;
};
