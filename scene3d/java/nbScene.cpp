/*
 * Applies a scene's update record to its camera and background, and registers the class under its
 * Java name so the bridge can create it.
 */
#include "scene3d/java/nbScene.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "scene3d/view/Camera.h"
#include "scene3d/view/IBackground.h"

void nbScene::update(TransferStream& stream)
{
    // Both references are read before either setter runs.
    auto* camera = stream.readObject<Camera>();
    auto* background = stream.readObject<IBackground>();
    setCamera(camera);
    setBackground(background);
}

namespace {
NativeHeader<nbScene> s_header;
ClassRegistration s_registration("morvane.scene3d.nativebuffered.Scene", &s_header);
}  // namespace
