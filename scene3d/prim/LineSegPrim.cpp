/*
 * Gives line segments the GL_LINES mode, two vertices per segment.
 */
#include "scene3d/prim/LineSegPrim.h"

#include <GL/gl.h>

std::uint32_t LineSegPrim::getGLMode() const
{
    return GL_LINES;
}
