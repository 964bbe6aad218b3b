// nbPointTool: the Java-driven point tool of the background-image editor
// (vestra.mv.ConfigureBGImageDlg.ImageEditor.PointTool). No methods.
// Update record: the cursor tool's (see nbCursorTool), then
//   2 f64      a 2D point (kept, not drawn)
//   string     label, or none
//   reference  camera, or 0
//   reference  text renderer, or 0
#pragma once

#include "bridge/INativeObject.h"
#include "mv/PointTool.h"

class nbPointTool : public PointTool, public INativeObject {
public:
    ~nbPointTool() override = default;
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
