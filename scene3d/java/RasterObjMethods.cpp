// The Java key morvane.scene3d.nativebuffered.RasterObj: an abstract class
// with no methods of its own; the key exists so Java can name it.
#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"

namespace {
ANativeHeader s_header{MethodTables{}};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.RasterObj", &s_header);
}  // namespace
