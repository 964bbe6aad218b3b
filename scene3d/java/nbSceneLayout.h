// nbSceneLayout: the Java-driven layout (morvane.scene3d.nativebuffered.SceneLayout).
// Update record: u32 width, u32 height -> setSize. The SceneLayout key's
// methods (0 update layout, 1 add layer, 2 insert layer, 3 remove layer)
// serve every layout.
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/view/ISceneLayout.h"

class nbSceneLayout : public ISceneLayout, public INativeObject {
public:
    ~nbSceneLayout() override = default;
    void update(TransferStream& stream) override;
};
