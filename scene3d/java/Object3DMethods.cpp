// The Java key morvane.scene3d.nativebuffered.Object3D: methods every
// Java-driven Object3D answers.
#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "core/BoundsCalculator.h"
#include "core/Object3D.h"

namespace {

// 0: addBounds(bounds calculator). A reference that is no calculator is none.
void object3dAddBounds(INativeObject* object, TransferStream& stream)
{
    auto* calc = stream.readObject<BoundsCalculator<double>>();
    Object3D& self = expectObject<Object3D>(object, "an Object3D");
    if (calc) self.addBounds(*calc);
}

const InstanceMethod s_methods[] = {&object3dAddBounds};
ANativeHeader s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.Object3D", &s_header);

}  // namespace
