// The Java key morvane.scene3d.nativebuffered.VirtualRenderSurface:
// 0 render (viewport reference; none renders the whole surface),
// 1 the backing surface's largest viewport (writes u32 width, u32 height).
#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "scene3d/surface/ConcreteRenderSurface.h"
#include "scene3d/surface/VirtualRenderSurface.h"
#include "scene3d/surface/Viewport.h"

#include <string>

namespace {

// Only a Viewport is used; whatever readObject turns into null, a null reference included, renders
// the whole surface.
void renderMethod(INativeObject* object, TransferStream& stream)
{
    VirtualRenderSurface& surface = expectObject<VirtualRenderSurface>(object, "a virtual render surface");
    if (auto* viewport = stream.readObject<Viewport>())
        surface.render(*viewport);
    else
        surface.render();
}

void maxViewportMethod(INativeObject* object, TransferStream& stream)
{
    VirtualRenderSurface& surface = expectObject<VirtualRenderSurface>(object, "a virtual render surface");
    // Starts at 0 by 0, so a surface with no backing surface still writes both fields and Java
    // reads the same eight bytes in every case.
    std::pair<std::uint32_t, std::uint32_t> dims(0, 0);
    // Example: a backing surface whose largest viewport is 4096 by 4096 writes 4096 and then 4096.
    if (ConcreteRenderSurface* backing = surface.getBackingSurface()) dims = backing->maxViewportDims();
    stream.writeUInt(dims.first);
    stream.writeUInt(dims.second);
}

// Each entry's position is the method index Java sends; 0 must stay render and 1 the largest
// viewport.
const InstanceMethod s_methods[] = {&renderMethod, &maxViewportMethod};
ANativeHeader s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.VirtualRenderSurface", &s_header);

}  // namespace
