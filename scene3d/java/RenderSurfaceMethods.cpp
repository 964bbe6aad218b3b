// The Java key morvane.scene3d.nativebuffered.ARenderSurface: methods of
// every surface. 0 updateLayoutSize; 1 setModified (all).
#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "scene3d/surface/RenderSurface.h"

#include <string>

namespace {

// Takes no arguments, so the stream is left unread.
void updateLayoutSizeMethod(INativeObject* object, TransferStream&)
{
    expectObject<RenderSurface>(object, "a render surface").updateLayoutSize();
}

void setModifiedMethod(INativeObject* object, TransferStream&)
{
    // kAll marks every part of the surface modified, not a chosen subset.
    expectObject<RenderSurface>(object, "a render surface").setModified(Modifiable::kAll);
}

// Each function's position in this array is its method index, so reordering the entries changes
// which call Java's numbers run.
const InstanceMethod s_methods[] = {&updateLayoutSizeMethod, &setModifiedMethod};
ANativeHeader s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.ARenderSurface", &s_header);

}  // namespace
