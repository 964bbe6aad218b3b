/*
 * Keeps a label, a camera and a text renderer, and draws the label at a world point after the
 * cursor tool's own overlay. drawOverlay passes the tool state's second world point to
 * drawLabeledPoint, which binds the camera, may draw a dot, then writes the label between the
 * renderer's begin and end. setLabel must have supplied all three before anything is drawn.
 */
#include "mv/PointTool.h"

#include "scene3d/image/TextRenderer.h"
#include "scene3d/view/Camera.h"

#include <GL/gl.h>

#include <cstring>

PointTool::~PointTool()
{
    if (d_camera) d_camera->unref();
    if (d_text) d_text->unref();
}

void PointTool::setLabel(const double point2D[2], const std::optional<std::string>& label, Camera* camera,
                         TextRenderer* text)
{
    d_point2D[0] = point2D[0];
    d_point2D[1] = point2D[1];
    // An empty string is stored as nullopt, so drawLabeledPoint skips it exactly as it skips a
    // missing label.
    d_label = label && !label->empty() ? label : std::nullopt;
    RefObject::assign(d_camera, camera);
    RefObject::assign(d_text, text);
}

void PointTool::drawOverlay(RenderSurface* surface)
{
    CursorTool::drawOverlay(surface);
    const float blue[4] = {0, 0, 1, 1};
    // withDot is false: only the blue label is drawn here, with no dot.
    drawLabeledPoint(surface, d_state.worldPoint2, blue, false);
}

void PointTool::drawLabeledPoint(RenderSurface* surface, const double point[3], const float rgba[4], bool withDot)
{
    if (!d_camera || !d_text || !d_label) return;
    if (!d_camera->bind(surface)) return;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (withDot) {
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POINT_SMOOTH);
        glPointSize(5.0f);
        glColor4fv(rgba);
        glBegin(GL_POINTS);
        glVertex3dv(point);
        glEnd();
        glPopAttrib();
    }
    // The renderer announces every new colour: set it only when it differs.
    if (std::memcmp(d_text->color(), rgba, 4 * sizeof(float)) != 0) d_text->setColor(rgba);
    // When begin fails, end is not called and the label is skipped.
    if (!d_text->begin(surface)) return;
    d_text->setWorldPosition(point[0], point[1], point[2]);
    d_text->drawText(*d_label);
    d_text->end();
}
