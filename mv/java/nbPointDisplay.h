// nbPointDisplay: the Java-driven point (vestra.mv.displays.PointDisplay).
// No methods. Update record: u8 visible, 3 f64 position, 4 f32 colour
// (red, green, blue, alpha in 0..1), f32 size in pixels.
#pragma once

#include "bridge/INativeObject.h"
#include "mv/PointDisplay.h"

class nbPointDisplay : public PointDisplay, public INativeObject {
public:
    ~nbPointDisplay() override = default;
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
