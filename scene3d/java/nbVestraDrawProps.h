// nbVestraDrawProps: the Java-driven model viewer draw modes
// (vestra.mv.VestraDrawProps).
//
// Update record (5 bytes): u8 lighting, u8 light at eye, u8 wireframe,
// u8 outlines, u8 textures; then setModified(all).
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/prim/VestraDrawProps.h"

class nbVestraDrawProps : public VestraDrawProps, public INativeObject {
public:
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
