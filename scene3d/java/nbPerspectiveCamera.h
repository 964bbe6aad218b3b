// nbPerspectiveCamera: the Java-driven PerspectiveCamera
// (morvane.scene3d.nativebuffered.PerspectiveCamera). Its methods are those
// of the Camera key.
//
// Update record, 15 doubles: eye x, y, z; target x, y, z; up x, y, z; near;
// far; zoom; zoom centre x, y; vertical field of view in radians (sets the
// one in use too). Each field that changed marks its group (eye, target, up:
// view; the rest: projection; zoom and centre together once), in record
// order.
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/view/PerspectiveCamera.h"

class nbPerspectiveCamera : public PerspectiveCamera, public INativeObject {
public:
    ~nbPerspectiveCamera() override = default;
    void update(TransferStream& stream) override;
};
