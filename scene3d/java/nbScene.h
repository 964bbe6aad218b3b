// nbScene: the Java-driven plain scene (morvane.scene3d.nativebuffered.Scene).
// Update record: camera reference, background reference (either may be
// none); the camera is set first.
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/view/Scene.h"

class nbScene : public Scene, public INativeObject {
public:
    ~nbScene() override = default;
    void update(TransferStream& stream) override;
};
