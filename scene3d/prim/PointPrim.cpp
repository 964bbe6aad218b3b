/*
 * Gives single points the GL_POINTS mode, one vertex each.
 */
#include "scene3d/prim/PointPrim.h"

#include <GL/gl.h>

std::uint32_t PointPrim::getGLMode() const
{
    return GL_POINTS;
}
