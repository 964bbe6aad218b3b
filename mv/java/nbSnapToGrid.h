// nbSnapToGrid: the Java-driven snapping grid (vestra.mv.SnapToGrid). No
// methods. Update record: f64 spacing (world units), 4 f32 line colour,
// 4 f32 point colour, u8 show lines, u8 show points, camera reference
// (0: none).
#pragma once

#include "bridge/INativeObject.h"
#include "mv/SnapToGrid.h"

class nbSnapToGrid : public SnapToGrid, public INativeObject {
public:
    ~nbSnapToGrid() override = default;
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
