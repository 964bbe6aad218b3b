/*
 * Reports GL_TRIANGLES as the draw mode for three-vertex triangle primitives.
 */
#include "scene3d/prim/TriPrim.h"

#include <GL/gl.h>

std::uint32_t TriPrim::getGLMode() const
{
    return GL_TRIANGLES;
}
