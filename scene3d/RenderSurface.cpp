/*
 * Base behaviour shared by render surfaces. A surface holds a reference to a scene layout, belongs
 * to a shared-context group and keeps its size. Before each frame it passes that size to the
 * layout and makes its context current. The constructor joins a new group, and the destructor
 * unhooks the layout and leaves the group. Java reaches two instance methods by index.
 */
#include "scene3d/RenderSurface.h"

#include "scene3d/ISceneLayout.h"
#include "scene3d/SharedContext.h"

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
        // The pointer is cleared before dropSurface, so any code reached from there sees the
        // surface without a group.
        d_sharedContext = nullptr;
        group->dropSurface(this);
        group->unref();
    }
}

bool RenderSurface::render()
{
    // The viewport covers the whole surface: for example, 800 by 600 gives (0, 0, 800, 600).
    return render(Viewport(0, 0, static_cast<int>(d_width), static_cast<int>(d_height)));
}

bool RenderSurface::render(const Viewport&)
{
    return prepareFrame();
}

bool RenderSurface::setSize(std::uint32_t width, std::uint32_t height)
{
    d_width = width;
    d_height = height;
    setModified(kAll);
    return true;
}

void RenderSurface::setSceneLayout(ISceneLayout* layout)
{
    // Setting the same layout again returns at once, so its reference count does not grow twice.
    if (layout == d_layout) return;
    if (d_layout) d_layout->removeListener(this);
    if (layout) layout->addListener(this);
    ISceneLayout* old = d_layout;
    d_layout = layout;
    if (layout) layout->ref();
    setModified(kAll);
    // The old layout is released only after the new one is in place, so d_layout never points at a
    // released layout.
    if (old) old->unref();
}

void RenderSurface::updateLayoutSize()
{
    if (d_layout) d_layout->setSize(d_width, d_height);
}

bool RenderSurface::prepareFrame()
{
    updateLayoutSize();
    if (!makeCurrent()) return false;
    // When the counter wraps around it skips 0, so a prepared frame never has number 0.
    if (++d_frameNumber == 0) d_frameNumber = 1;
    d_invalid = false;
    return true;
}

// The Java key morvane.scene3d.nativebuffered.ARenderSurface: methods of
// every surface. 0 updateLayoutSize; 1 setModified (all).
#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"

#include <string>

namespace {

RenderSurface& surfaceOf(INativeObject* object)
{
    auto* surface = TransferStream::castObject<RenderSurface>(object);
    if (!surface) throw CommandError("object " + std::to_string(object->d_objectId) + " is not a render surface");
    return *surface;
}

void updateLayoutSizeMethod(INativeObject* object, TransferStream&)
{
    surfaceOf(object).updateLayoutSize();
}

void setModifiedMethod(INativeObject* object, TransferStream&)
{
    surfaceOf(object).setModified(Modifiable::kAll);
}

const InstanceMethod s_methods[] = {&updateLayoutSizeMethod, &setModifiedMethod};
ANativeHeader s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.ARenderSurface", &s_header);

}  // namespace
