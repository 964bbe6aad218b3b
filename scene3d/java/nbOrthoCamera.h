// nbOrthoCamera: the Java-driven OrthoCamera
// (morvane.scene3d.nativebuffered.OrthoCamera). Its methods are those of the
// Camera key.
//
// Update record, 15 doubles: eye x, y, z; target x, y, z; up x, y, z; near;
// far; zoom; zoom centre x, y; view height. Each field that changed marks
// its group (eye, target, up: view; the rest: projection; zoom and centre
// together once), in record order.
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/view/OrthoCamera.h"

class nbOrthoCamera : public OrthoCamera, public INativeObject {
public:
    ~nbOrthoCamera() override = default;
    void update(TransferStream& stream) override;
};
