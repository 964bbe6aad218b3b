// The Java key morvane.scene3d.nativebuffered.IRenderable.
#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"

namespace {
// The Java interface has no methods; the key exists so Java can name it.
ANativeHeader s_header{MethodTables{}};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.IRenderable", &s_header);
}  // namespace
