/*
 * Routes six Java methods to an AxesScene. The four colour methods are one template instantiated
 * per setter, each reading four floats. The other two read a font path and a camera reference, and
 * the update record is empty, so update reads nothing.
 */
#include "scene3d/java/nbAxesScene.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "scene3d/view/Camera.h"

#include <string>

void nbAxesScene::update(TransferStream&) {}

namespace {

// Reads the colour before anything changes, so a short record changes nothing.
template <void (AxesScene::*Set)(const float*)> void colorMethod(INativeObject* object, TransferStream& stream)
{
    AxesScene& scene = expectObject<AxesScene>(object, "an AxesScene");
    float rgba[4];
    stream.readFloats(rgba, 4);
    (scene.*Set)(rgba);
}

void fontMethod(INativeObject* object, TransferStream& stream)
{
    AxesScene& scene = expectObject<AxesScene>(object, "an AxesScene");
    // A null string sets the empty font name.
    scene.setFont(stream.readName().value_or(std::string()));
}

void mainCameraMethod(INativeObject* object, TransferStream& stream)
{
    AxesScene& scene = expectObject<AxesScene>(object, "an AxesScene");
    // A null reference, or one readObject does not yield as a Camera, is passed on as a null
    // camera.
    scene.setMainCamera(stream.readObject<Camera>());
}

// The order of entries is the method numbering Java uses: axis, outline, label and panel colour,
// then font, then main camera.
const InstanceMethod s_methods[] = {
    &colorMethod<&AxesScene::setAxisColor>,
    &colorMethod<&AxesScene::setOutlineColor>,
    &colorMethod<&AxesScene::setLabelColor>,
    &colorMethod<&AxesScene::setBackgroundColor>,
    &fontMethod,
    &mainCameraMethod,
};
NativeHeader<nbAxesScene> s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.AxesScene", &s_header);

}  // namespace
