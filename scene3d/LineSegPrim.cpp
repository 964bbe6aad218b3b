/*
 * Draws the vertices as separate lines, each pair making one segment.
 */
#include "scene3d/LineSegPrim.h"

#include <GL/gl.h>

std::uint32_t LineSegPrim::getGLMode() const
{
    return GL_LINES;
}
