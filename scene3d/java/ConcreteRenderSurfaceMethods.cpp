// The Java key morvane.scene3d.nativebuffered.ConcreteRenderSurface:
// 0 render (viewport reference; none renders the whole surface), 1 readDepth (u32 x,
// u32 y; writes f32).
#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "scene3d/surface/ConcreteRenderSurface.h"
#include "scene3d/surface/Viewport.h"

#include <string>

namespace {

// A viewport reference in the stream restricts rendering to that viewport. With none, the whole
// surface renders.
void renderMethod(INativeObject* object, TransferStream& stream)
{
    ConcreteRenderSurface& surface = expectObject<ConcreteRenderSurface>(object, "a concrete render surface");
    if (auto* viewport = stream.readObject<Viewport>())
        surface.render(*viewport);
    else
        surface.render();
}

void readDepthMethod(INativeObject* object, TransferStream& stream)
{
    ConcreteRenderSurface& surface = expectObject<ConcreteRenderSurface>(object, "a concrete render surface");
    // Reads x and then y, and writes back the one float that readDepth returns for that pixel.
    std::uint32_t x = stream.readUInt();
    std::uint32_t y = stream.readUInt();
    stream.writeFloat(surface.readDepth(x, y));
}

// The table's order gives the method numbers: render is 0 and readDepth is 1, under the Java class
// name registered below.
const InstanceMethod s_methods[] = {&renderMethod, &readDepthMethod};
ANativeHeader s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.ConcreteRenderSurface", &s_header);

}  // namespace
