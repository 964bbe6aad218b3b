/*
 * Draws the image editor's calibration marks as a layer. setContent takes counted references and
 * copies the point values. bind draws with depth test and lighting off: first each shown point
 * through its tool, then, under the camera's matrices, the line to C and the label at its midpoint
 * through the text renderer. addBounds reports the shown points at z = 0.
 */
#include "mv/ImageEditorToolDisplay.h"

#include "mv/PointTool.h"
#include "scene3d/image/TextRenderer.h"
#include "scene3d/view/Camera.h"

#include <GL/gl.h>

#include <cstring>

const float ImageEditorToolDisplay::kColor[4] = {0.8f, 0.1f, 0.3f, 1.0f};

ImageEditorToolDisplay::~ImageEditorToolDisplay()
{
    if (d_content.camera) d_content.camera->unref();
    if (d_content.text) d_content.text->unref();
    for (PointTool* t : d_content.tools)
        if (t) t->unref();
}

void ImageEditorToolDisplay::setContent(const Content& c)
{
    // References first, new before old, then the values.
    RefObject::assign(d_content.camera, c.camera);
    RefObject::assign(d_content.text, c.text);
    for (int i = 0; i < 3; ++i) RefObject::assign(d_content.tools[i], c.tools[i]);
    // Copies all three points, six doubles, in one block.
    std::memcpy(d_content.points, c.points, sizeof d_content.points);
    d_content.useAForLine = c.useAForLine;
    for (int i = 0; i < 3; ++i) d_content.show[i] = c.show[i];
    // An empty label is stored as none, so bind then draws no text.
    d_content.label = c.label && !c.label->empty() ? c.label : std::nullopt;
}

bool ImageEditorToolDisplay::bind(RenderSurface* surface)
{
    // Only a failed base bind reports false.
    if (!Layer::bind(surface)) return false;
    const Content& c = d_content;
    // A missing reference skips all drawing but still reports success.
    if (!c.camera || !c.text || !c.tools[kA] || !c.tools[kB] || !c.tools[kC]) return true;
    const double a[3] = {c.points[kA][0], c.points[kA][1], 0};
    const double b[3] = {c.points[kB][0], c.points[kB][1], 0};
    const double p[3] = {c.points[kC][0], c.points[kC][1], 0};
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    if (c.show[kA]) c.tools[kA]->drawLabeledPoint(surface, a, kColor, true);
    // B's dot is hidden while A starts the line.
    if (c.show[kB] && !c.useAForLine) c.tools[kB]->drawLabeledPoint(surface, b, kColor, true);
    if (c.show[kC]) c.tools[kC]->drawLabeledPoint(surface, p, kColor, true);

    // Line and label are drawn only if the camera binds; the points were already drawn by their
    // tools.
    if (c.camera->bind(surface)) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const double* q = c.useAForLine ? a : b;
        // The line needs both of its ends shown. The label below does not depend on it, so it is
        // drawn even when the line is not.
        const bool line = (c.useAForLine ? c.show[kA] : c.show[kB]) && c.show[kC];
        if (line) {
            glLineWidth(3.0f);
            glColor4fv(kColor);
            glBegin(GL_LINES);
            glVertex3dv(q);
            glVertex3dv(p);
            glEnd();
        }
        if (c.label) {
            // The text colour is set only when it differs byte for byte from the display colour.
            if (std::memcmp(c.text->color(), kColor, sizeof kColor) != 0) c.text->setColor(kColor);
            if (c.text->begin(surface)) {
                // Label at the midpoint of the line's ends, at z = 0.
                c.text->setWorldPosition((q[0] + p[0]) / 2, (q[1] + p[1]) / 2, 0);
                c.text->drawText(*c.label);
                c.text->end();
            }
        }
    }
    glPopAttrib();
    return true;
}

BoundsCalculator<double>& ImageEditorToolDisplay::addBounds(BoundsCalculator<double>& calc)
{
    for (int i = 0; i < 3; ++i)
        if (d_content.show[i]) calc.addPoint(d_content.points[i][0], d_content.points[i][1], 0.0);
    return calc;
}
