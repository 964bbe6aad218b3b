/*
 * Clears, on each bind, the buffers whose flags are set, using the stored colour, depth and
 * stencil clear values. Each setter stores its value and marks the whole object modified, even
 * when the value is unchanged.
 */
#include "scene3d/view/ClearableBackground.h"

#include <GL/gl.h>

bool ClearableBackground::bind(RenderSurface* surface)
{
    if (!IBindable::bind(surface)) return false;
    GLbitfield mask = 0;
    // A write mask left off by earlier drawing would silently keep a buffer
    // from being cleared; a flagged buffer is writable for the clear.
    if (d_clearColor) {
        glClearColor(d_color[0], d_color[1], d_color[2], d_color[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (d_clearDepth) {
        glClearDepth(d_depth);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (d_clearStencil) {
        glClearStencil(d_stencil);
        // ~0u enables writing to every stencil bit plane.
        glStencilMask(~0u);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // With no flag set, no glClear is issued, yet bind still returns true.
    if (mask) glClear(mask);
    return true;
}

void ClearableBackground::setClearColor(bool clear)
{
    d_clearColor = clear ? 1 : 0;
    setModified(kAll);
}

void ClearableBackground::setClearDepth(bool clear)
{
    d_clearDepth = clear ? 1 : 0;
    setModified(kAll);
}

void ClearableBackground::setClearStencil(bool clear)
{
    d_clearStencil = clear ? 1 : 0;
    setModified(kAll);
}

void ClearableBackground::setDepth(double depth)
{
    d_depth = depth;
    setModified(kAll);
}

void ClearableBackground::setStencil(std::int32_t stencil)
{
    d_stencil = stencil;
    setModified(kAll);
}
