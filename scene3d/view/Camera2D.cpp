#include "scene3d/view/Camera2D.h"

#include "scene3d/surface/RenderSurface.h"

#include <GL/gl.h>

bool Camera2D::bind(RenderSurface* surface)
{
    if (!IBindable::bind(surface)) return false;
    const auto size = surface->getSize();
    glMatrixMode(GL_PROJECTION);
    surface->loadProjectionStart();
    // An empty surface has no pixel space; GL would refuse the projection.
    if (size.first > 0 && size.second > 0)
        glOrtho(0.0, static_cast<double>(size.first), 0.0, static_cast<double>(size.second), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return true;
}
