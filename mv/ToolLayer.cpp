/*
 * A layer that draws one cursor tool. bind binds the base layer, then draws the tool's opaque part
 * with blending off and its blended part with alpha blending, and restores the state afterwards.
 * setTool moves the listener registration to the new tool.
 */
#include "mv/ToolLayer.h"

#include "mv/CursorTool.h"

#include <GL/gl.h>

ToolLayer::~ToolLayer()
{
    if (d_tool) {
        d_tool->removeListener(this);
        d_tool->unref();
    }
}

void ToolLayer::setTool(CursorTool* tool)
{
    // Passing the current tool again skips registration, so the layer is never added twice as a
    // listener; the layer is marked modified either way.
    if (tool != d_tool) {
        if (d_tool) d_tool->removeListener(this);
        if (tool) tool->addListener(this);
        RefObject::assign(d_tool, tool);
    }
    setModified(kAll);
}

bool ToolLayer::bind(RenderSurface* surface)
{
    if (!Layer::bind(surface)) return false;
    if (!d_tool) return true;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    d_tool->render(surface);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    d_tool->renderBlended(surface);
    glPopAttrib();
    return true;
}

BoundsCalculator<double>& ToolLayer::addBounds(BoundsCalculator<double>& calc)
{
    // A hidden tool adds nothing to the bounds.
    if (d_tool && d_tool->isVisible()) d_tool->addBounds(calc);
    return calc;
}
