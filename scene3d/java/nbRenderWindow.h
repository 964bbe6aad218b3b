// nbRenderWindow: the Java-driven RenderWindow
// (morvane.scene3d.nativebuffered.RenderWindow). Update record: layout
// reference (ISceneLayout), u32 width, u32 height. Its context comes from
// RenderComponent.initResources.
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/surface/RenderWindow.h"

class nbRenderWindow : public RenderWindow, public INativeObject {
public:
    // A window deleted by Java while it still has a context releases it
    // under the AWT lock: the context lives on AWT's window connection.
    ~nbRenderWindow() override;
    void update(TransferStream& stream) override;
};
