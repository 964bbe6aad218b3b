// Layouts shared by the GL tests of surfaces: a picture that depends only on
// where each pixel lies in the layout's viewport, and a wrapper that reads
// the frame back before it is presented.
#pragma once

#include "PixelCheck.h"

#include "scene3d/view/ISceneLayout.h"
#include "scene3d/surface/RenderSurface.h"

#include <GL/gl.h>

// Draws a picture that depends on where each pixel lies in the layout's
// viewport: a colour gradient, and a triangle across the middle.
class PatternLayout : public ISceneLayout {
public:
    bool bind(RenderSurface* surface) override
    {
        if (!IBindable::bind(surface)) return false;
        if (!surface->setViewport(Viewport(0, 0, static_cast<int>(d_width), static_cast<int>(d_height)))) return false;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        surface->loadProjectionStart();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glBegin(GL_QUADS);
        glColor3f(0, 0, 0);
        glVertex2f(-1, -1);
        glColor3f(1, 0, 0);
        glVertex2f(1, -1);
        glColor3f(1, 1, 0);
        glVertex2f(1, 1);
        glColor3f(0, 1, 0);
        glVertex2f(-1, 1);
        glEnd();
        glColor3f(0, 0, 1);
        glBegin(GL_TRIANGLES);
        glVertex2f(-0.9f, -0.3f);
        glVertex2f(0.95f, -0.1f);
        glVertex2f(0.1f, 0.8f);
        glEnd();
        return true;
    }
};

// Draws another layout, then reads the frame back before it is presented.
class Grab : public ISceneLayout {
public:
    Grab(ISceneLayout* inner, Pixels* out) : d_inner(inner), d_out(out) {}
    void setSize(std::uint32_t w, std::uint32_t h) override
    {
        ISceneLayout::setSize(w, h);
        d_inner->setSize(w, h);
    }
    bool bind(RenderSurface* s) override
    {
        bool ok = d_inner->bind(s);
        *d_out = readBack(0, 0, static_cast<int>(d_width), static_cast<int>(d_height));
        return ok;
    }
    ISceneLayout* d_inner;  // not owned
    Pixels* d_out;
};
