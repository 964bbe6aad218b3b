// PrimKind: the kind code that attribute sets carry and that picks the GL
// mode when a whole PrimitiveBuffer is drawn. Codes 0..9 are, in order, the
// GL modes of kGLModes; any other code draws as points.
#pragma once

#include <GL/gl.h>

#include <cstdint>

struct PrimKind {
    enum : std::uint32_t {
        kPoints = 0,
        kLines = 1,
        kTriangles = 2,
        kQuads = 3,
        kPolygon = 4,
        kLineStrip = 5,
        kLineLoop = 6,
        kTriangleStrip = 7,
        kTriangleFan = 8,
        kQuadStrip = 9,
        kNumKinds = 10
    };

    static constexpr GLenum kGLModes[kNumKinds] = {GL_POINTS,       GL_LINES,      GL_TRIANGLES, GL_QUADS,
                                                   GL_POLYGON,      GL_LINE_STRIP, GL_LINE_LOOP, GL_TRIANGLE_STRIP,
                                                   GL_TRIANGLE_FAN, GL_QUAD_STRIP};

    static constexpr GLenum toGLMode(std::uint32_t kind) { return kind < kNumKinds ? kGLModes[kind] : GL_POINTS; }

    // The inverse; 0 (points) for a mode not in the table.
    static constexpr std::uint32_t fromGLMode(GLenum mode)
    {
        for (std::uint32_t k = 0; k < kNumKinds; ++k)
            if (kGLModes[k] == mode) return k;
        return kPoints;
    }
};
