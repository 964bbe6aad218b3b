// nbToolLayer: the Java-driven tool layer (vestra.mv.ToolLayer). No
// methods. Update record: a reference to the cursor or point tool to draw;
// 0 or another kind of object gives none.
#pragma once

#include "bridge/INativeObject.h"
#include "mv/ToolLayer.h"

class nbToolLayer : public ToolLayer, public INativeObject {
public:
    ~nbToolLayer() override = default;
    void update(TransferStream& stream) override;
};
