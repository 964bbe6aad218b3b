/*
 * Base frame handling for surfaces: each frame pushes the size to the layout, begins drawing and
 * counts the frame. The layout is held counted and listened to, and the surface leaves its context
 * group when destroyed.
 */
#include "scene3d/surface/RenderSurface.h"

#include <GL/gl.h>

#include "scene3d/view/ISceneLayout.h"
#include "scene3d/gl/SharedContext.h"

RenderSurface::RenderSurface()
{
    newSharedContext();
}

RenderSurface::~RenderSurface()
{
    if (d_layout) {
        d_layout->removeListener(this);
        d_layout->unref();
        d_layout = nullptr;
    }
    // Subclasses leave their group while they can still be made current.
    // One that did not cannot be made current now: it leaves without
    // standing in for the group.
    if (d_sharedContext) {
        SharedContext* group = d_sharedContext;
        d_sharedContext = nullptr;
        group->dropSurface(this);
        group->unref();
    }
}

bool RenderSurface::render()
{
    return render(Viewport(0, 0, static_cast<int>(d_width), static_cast<int>(d_height)));
}

bool RenderSurface::render(const Viewport&)
{
    // endDrawing runs only when the frame began, which keeps the one-to-one bracket.
    return prepareFrame() && endDrawing();
}

bool RenderSurface::setSize(std::uint32_t width, std::uint32_t height)
{
    // The layout learns the new size only at the next prepareFrame.
    d_width = width;
    d_height = height;
    setModified(kAll);
    return true;
}

void RenderSurface::setSceneLayout(ISceneLayout* layout)
{
    if (layout == d_layout) return;
    if (d_layout) d_layout->removeListener(this);
    if (layout) layout->addListener(this);
    ISceneLayout* old = d_layout;
    d_layout = layout;
    if (layout) layout->ref();
    setModified(kAll);
    // The old layout is released last, after listeners were told of the change.
    if (old) old->unref();
}

void RenderSurface::updateLayoutSize()
{
    if (d_layout) d_layout->setSize(d_width, d_height);
}

bool RenderSurface::prepareFrame()
{
    updateLayoutSize();
    if (!beginDrawing()) return false;
    // After 4294967295 the counter wraps to 0 and is set to 1.
    if (++d_frameNumber == 0) d_frameNumber = 1;
    d_invalid = false;
    return true;
}

void RenderSurface::loadProjectionStart() const
{
    if (const double* adjustment = projectionAdjustment())
        glLoadMatrixd(adjustment);
    else
        glLoadIdentity();
}
