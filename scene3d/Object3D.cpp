#include "scene3d/Object3D.h"

void Object3D::setVisible(bool visible)
{
    if (visible == d_visible) return;
    d_visible = visible;
    setModified(kAll);
}

BoundingBox3<double> Object3D::getBounds()
{
    BoundsCalculator<double> calc;
    addBounds(calc);
    return calc.getBox();
}

// The Java key morvane.scene3d.nativebuffered.Object3D: methods every
// Java-driven Object3D answers.
#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"

#include <string>

namespace {

// 0: addBounds(bounds calculator). A reference that is no calculator is none.
void object3dAddBounds(INativeObject* object, TransferStream& stream)
{
    auto* calc = stream.readObject<BoundsCalculator<double>>();
    auto* self = TransferStream::castObject<Object3D>(object);
    if (!self) throw CommandError("object " + std::to_string(object->d_objectId) + " is not an Object3D");
    if (calc) self->addBounds(*calc);
}

const InstanceMethod s_methods[] = {&object3dAddBounds};
ANativeHeader s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.Object3D", &s_header);

}  // namespace
