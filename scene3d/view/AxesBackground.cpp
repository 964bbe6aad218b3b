/*
 * Draws the axes-inset panel, recording it into a display list on the first bind and replaying the
 * list on later binds. onBind and prepare move the list into the current context group and release
 * deletes it. setViewport and setColor clear d_listCompiled, so the next bind records the drawing
 * again with the new values.
 */
#include "scene3d/view/AxesBackground.h"

#include "scene3d/surface/RenderSurface.h"
#include "scene3d/gl/SharedContext.h"

#include <GL/gl.h>

#include <cmath>

AxesBackground::AxesBackground()
{
    d_color[0] = d_color[1] = d_color[2] = 1.0f;
    d_color[3] = 0.9f;
}

bool AxesBackground::bind(RenderSurface* surface)
{
    // Nothing is drawn when the base bind fails.
    if (!IBindable::bind(surface)) return false;
    if (!d_list.exists()) {
        // No list could be made in this group: draw directly.
        draw();
    } else if (d_listCompiled) {
        glCallList(d_list.d_listId);
    } else {
        // COMPILE_AND_EXECUTE also draws while recording, so the first bind shows the panel as
        // well.
        glNewList(d_list.d_listId, GL_COMPILE_AND_EXECUTE);
        draw();
        glEndList();
        d_listCompiled = true;
    }
    return true;
}

void AxesBackground::onBind(SharedContext* context)
{
    // The list is kept only when it already lives in this context and the context still holds it;
    // otherwise it is freed from its old context and created anew, uncompiled.
    if (context && d_list.exists() && d_list.d_context == context && context->hasResource(&d_list)) return;
    d_list.release(d_list.d_context);
    d_listCompiled = false;
    if (context) d_list.create(context);
}

void AxesBackground::prepare(RenderSurface* surface)
{
    if (surface) onBind(surface->getSharedContext());
}

void AxesBackground::release(SharedContext* context)
{
    if (context && d_list.d_context == context) {
        d_list.release(context);
        d_listCompiled = false;
    }
    IBindable::release(context);
}

void AxesBackground::setViewport(const Viewport& viewport)
{
    // Only a new rectangle: the scene hands its rectangle on every layout.
    if (viewport == d_viewport) return;
    d_listCompiled = false;
    IBackground::setViewport(viewport);
}

void AxesBackground::setColor(const float* rgba)
{
    d_listCompiled = false;
    IBackground::setColor(rgba);
}

void AxesBackground::draw() const
{
    const double w = d_viewport.d_width, h = d_viewport.d_height;
    const float* c = d_color;
    // c1 is the left-edge shade, each channel moved to its distance from 0.25: white (1, 1, 1,
    // 0.9) gives (0.75, 0.75, 0.75, 0.9); c2, the border, gives 0.5 grey for white.
    const float c1[4] = {std::fabs(c[0] - 0.25f), std::fabs(c[1] - 0.25f), std::fabs(c[2] - 0.25f), c[3]};
    const float c2[3] = {std::fabs(c[0] - 0.5f), std::fabs(c[1] - 0.5f), std::fabs(c[2] - 0.5f)};

    glClearDepth(1.0);
    // The mask must be on, or the clear would leave the depth buffer untouched.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glFrontFace(GL_CCW);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With the depth test off, the quad writes no depth either, so the inset's content meets the
    // cleared depth.
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    glColor4fv(c1);
    glVertex2d(0.0, 0.0);
    glColor4fv(c);
    glVertex2d(w, 0.0);
    glVertex2d(w, h);
    glColor4fv(c1);
    glVertex2d(0.0, h);
    glEnd();
    glDisable(GL_BLEND);
    // The depth test is left on, with lighting and texturing off, for whatever draws next.
    glEnable(GL_DEPTH_TEST);

    glLineWidth(2.0f);
    glColor3fv(c2);
    glBegin(GL_LINE_LOOP);
    glVertex2d(0.0, 0.0);
    glVertex2d(w, 0.0);
    glVertex2d(w, h);
    glVertex2d(0.0, h);
    glEnd();
}
