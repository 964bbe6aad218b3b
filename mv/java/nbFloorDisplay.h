// nbFloorDisplay: the Java-driven floor (vestra.mv.displays.FloorDisplay).
// No methods. Update record: a reference to the ModelImageDisplay to show,
// or 0 for none.
#pragma once

#include "bridge/INativeObject.h"
#include "mv/FloorDisplay.h"

class nbFloorDisplay : public FloorDisplay, public INativeObject {
public:
    ~nbFloorDisplay() override = default;
    void update(TransferStream& stream) override;
};
