// nbQuickSaveRestoreLayer: the Java-driven quick save/restore layer
// (morvane.scene3d.nativebuffered.QuickSaveRestoreLayer).
// Update record (5 bytes): u8 enabled, u8 always depth, u8 always colour,
// u8 depth enabled, u8 colour enabled.
// Methods (no arguments, nothing written back): 0 request colour and depth,
// 1 request colour, 2 request depth.
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/view/QuickSaveRestoreLayer.h"

class nbQuickSaveRestoreLayer : public QuickSaveRestoreLayer, public INativeObject {
public:
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
