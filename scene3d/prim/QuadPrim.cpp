/*
 * Reports GL_QUADS as the draw mode for four-vertex quad primitives.
 */
#include "scene3d/prim/QuadPrim.h"

#include <GL/gl.h>

std::uint32_t QuadPrim::getGLMode() const
{
    return GL_QUADS;
}
