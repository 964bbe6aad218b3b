// nbOrigin: the Java-driven origin lines (vestra.mv.Origin). No methods.
// Update record: 3 f64 position, 4 f32 colour, u8 visible, camera
// reference (0: none).
#pragma once

#include "bridge/INativeObject.h"
#include "mv/Origin.h"

class nbOrigin : public Origin, public INativeObject {
public:
    ~nbOrigin() override = default;
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
