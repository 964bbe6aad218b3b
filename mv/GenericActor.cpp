/*
 * Sorts coloured elements into an opaque and a translucent group by alpha and recomputes the
 * bounds only on request. Each group is drawn with immediate-mode OpenGL in the pass that matches
 * it. Any change to bounds or settings notifies with kAll, so a scene refiles the actor.
 */
#include "mv/GenericActor.h"

#include <GL/gl.h>

void GenericActor::Group::clear()
{
    quads.clear();
    triangles.clear();
    lines.clear();
    points.clear();
}

void GenericActor::clearElements()
{
    d_opaque.clear();
    d_translucent.clear();
}

void GenericActor::updateBounds()
{
    d_bounds.makeEmpty();
    // Both groups count, so translucent elements widen the box just as opaque ones do.
    for (const Group* g : {&d_opaque, &d_translucent}) {
        for (const Quad& q : g->quads)
            for (const auto& v : q.verts) d_bounds.grow(v);
        for (const Triangle& t : g->triangles)
            for (const auto& v : t.verts) d_bounds.grow(v);
        for (const Line& l : g->lines) {
            d_bounds.grow(l.start);
            d_bounds.grow(l.end);
        }
        for (const Point& p : g->points) d_bounds.grow(p.pos);
    }
    setModified(kAll);
}

void GenericActor::addPoint(const Point& p)
{
    groupFor(p.color).points.push_back(p);
}

void GenericActor::addLine(const Line& l)
{
    groupFor(l.color).lines.push_back(l);
}

void GenericActor::addTriangle(const Triangle& t)
{
    groupFor(t.color).triangles.push_back(t);
}

void GenericActor::addQuad(const Quad& q)
{
    groupFor(q.color).quads.push_back(q);
}

void GenericActor::setWireframe(bool on)
{
    if (on == d_wireframe) return;
    d_wireframe = on;
    setModified(kAll);
}

void GenericActor::setLineWidth(double width)
{
    d_lineWidth = width;
    setModified(kAll);
}

void GenericActor::setPointSize(double size)
{
    d_pointSize = size;
    setModified(kAll);
}

BoundsCalculator<double>& GenericActor::addBounds(BoundsCalculator<double>& calc)
{
    // An actor never updated, or updated while empty, keeps an invalid box and adds nothing.
    if (d_bounds.isValid()) calc.addBox(d_bounds);
    return calc;
}

bool GenericActor::render(RenderSurface*)
{
    draw(d_opaque);
    return true;
}

bool GenericActor::renderBlended(RenderSurface*)
{
    draw(d_translucent);
    return true;
}

void GenericActor::draw(const Group& group)
{
    // Checked in each pass, so a hidden actor draws neither group, and an empty group changes no
    // GL state.
    if (!isVisible() || group.empty()) return;
    // The push saves the enable, point and line state, so the lighting, blending and smoothing
    // changed below are restored by the pop.
    glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    if (!group.lines.empty()) {
        glLineWidth(GLfloat(d_lineWidth));
        glBegin(GL_LINES);
        for (const Line& l : group.lines) {
            glColor4fv(l.color);
            glVertex3dv(l.start);
            glVertex3dv(l.end);
        }
        glEnd();
    }
    if (!group.points.empty()) {
        // Smoothed points need alpha blending to get soft, round edges.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POINT_SMOOTH);
        glPointSize(GLfloat(d_pointSize));
        glBegin(GL_POINTS);
        for (const Point& p : group.points) {
            glColor4fv(p.color);
            glVertex3dv(p.pos);
        }
        glEnd();
        glDisable(GL_POINT_SMOOTH);
    }
    glPopAttrib();
    // Line and point state is popped before faces are drawn, so faces see the caller's lighting
    // again.
    if (group.quads.empty() && group.triangles.empty()) return;
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    // In wireframe mode faces become unlit outlines; otherwise they are lit as the caller set it,
    // using each face's normal.
    if (d_wireframe) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_LIGHTING);
    }
    if (!group.quads.empty()) {
        glBegin(GL_QUADS);
        for (const Quad& q : group.quads) {
            glColor4fv(q.color);
            // One normal per face, set before its vertices, gives every vertex of the face that
            // normal, so faces shade flat.
            glNormal3dv(q.normal);
            for (const auto& v : q.verts) glVertex3dv(v);
        }
        glEnd();
    }
    if (!group.triangles.empty()) {
        glBegin(GL_TRIANGLES);
        for (const Triangle& t : group.triangles) {
            glColor4fv(t.color);
            glNormal3dv(t.normal);
            for (const auto& v : t.verts) glVertex3dv(v);
        }
        glEnd();
    }
    glPopAttrib();
}
