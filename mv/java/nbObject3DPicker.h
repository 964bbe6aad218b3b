// nbObject3DPicker: the Java-driven picker (vestra.mv.Object3DPicker). No
// methods; the picks are JNI exports (Object3DPickerExports.cpp).
//
// Update record: the model scene's reference (u32). 0 lets the scene go; an
// identifier that names no model scene is refused and leaves the picker as
// it was.
#pragma once

#include "bridge/INativeObject.h"
#include "mv/Object3DPicker.h"

class nbObject3DPicker : public Object3DPicker, public INativeObject {
public:
    ~nbObject3DPicker() override = default;
    void update(TransferStream& stream) override;
};
