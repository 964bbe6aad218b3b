// nbClearableBackground: the Java-driven clearing background
// (morvane.scene3d.nativebuffered.ClearableBackground). Update record, 31
// bytes: u8 clear colour, u8 clear depth, u8 clear stencil, f32 r, g, b, a,
// f64 depth value, i32 stencil value. No methods.
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/view/ClearableBackground.h"

class nbClearableBackground : public ClearableBackground, public INativeObject {
public:
    ~nbClearableBackground() override = default;
    void update(TransferStream& stream) override;
};
