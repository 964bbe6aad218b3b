// nbTextRenderer: the Java-driven text renderer
// (morvane.scene3d.nativebuffered.TextRenderer). Update record: string font
// path (a name: unpaired surrogates refused), f32 r, g, b, a, u32 point
// size, i32 x offset, y offset and two kept values, camera reference (none
// clears). No methods.
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/image/TextRenderer.h"

class nbTextRenderer : public TextRenderer, public INativeObject {
public:
    ~nbTextRenderer() override = default;
    void update(TransferStream& stream) override;
};
