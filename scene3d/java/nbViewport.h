// nbViewport: the Java-driven Viewport (morvane.scene3d.nativebuffered.Viewport).
// Update record: x, y, width, height as i32. Zero until the first update.
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/surface/Viewport.h"

class nbViewport : public Viewport, public INativeObject {
public:
    ~nbViewport() override = default;
    void update(TransferStream& stream) override;
};
