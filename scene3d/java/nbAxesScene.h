// nbAxesScene: the Java-driven axes inset
// (morvane.scene3d.nativebuffered.AxesScene), made without a main camera.
// Its update record is empty. Methods (nothing written back):
//   0 axis colour      f32 r, g, b, a
//   1 outline colour   f32 r, g, b, a
//   2 label colour     f32 r, g, b, a
//   3 panel colour     f32 r, g, b, a
//   4 font             string (file path; unpaired surrogates refused)
//   5 main camera      camera reference (anything else follows none)
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/view/AxesScene.h"

class nbAxesScene : public AxesScene, public INativeObject {
public:
    ~nbAxesScene() override = default;
    void update(TransferStream& stream) override;
};
