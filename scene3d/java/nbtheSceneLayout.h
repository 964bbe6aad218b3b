// nbtheSceneLayout: the Java-driven model viewer layout
// (morvane.scene3d.nativebuffered.theSceneLayout). Update record: u32 width,
// u32 height -> setSize. It has no methods of its own: the SceneLayout key's
// methods serve it.
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/view/theSceneLayout.h"

class nbtheSceneLayout : public theSceneLayout, public INativeObject {
public:
    ~nbtheSceneLayout() override = default;
    void update(TransferStream& stream) override;
};
