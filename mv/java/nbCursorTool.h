// nbCursorTool: the Java-driven cursor tool (vestra.mv.CursorTool). No
// methods. Update record, 148 bytes:
//   u8      visible
//   2 f64   anchor (window pixels, origin bottom-left)
//   2 f64   second window point (kept, not drawn)
//   2 f64   cursor
//   3 f64   world point 1
//   3 f64   world point 2
//   4 f32   crosshair colour; 4 f32 cursor colour; 4 f32 snap mark colour
//   u8      show crosshair, u8 dragging, u8 show rubber band
#pragma once

#include "bridge/INativeObject.h"
#include "mv/CursorTool.h"

class TransferStream;

// The cursor tool's record; the point tool's starts with it.
CursorTool::State readCursorState(TransferStream& stream);

class nbCursorTool : public CursorTool, public INativeObject {
public:
    ~nbCursorTool() override = default;
    void update(TransferStream& stream) override;
};
