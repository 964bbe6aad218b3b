/*
 * Decodes the cursor tool's update record into a CursorTool::State, passes it whole to setState,
 * and registers the type under its Java class name.
 */
#include "mv/java/nbCursorTool.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"

// Reads in the record's field order. Any change to the order or to a count shifts every later
// field, including the point tool's record, which begins with this one.
CursorTool::State readCursorState(TransferStream& stream)
{
    CursorTool::State s;
    s.visible = stream.readBool();
    stream.readDoubles(s.anchor, 2);
    stream.readDoubles(s.second, 2);
    stream.readDoubles(s.cursor, 2);
    stream.readDoubles(s.worldPoint1, 3);
    stream.readDoubles(s.worldPoint2, 3);
    stream.readFloats(s.crosshairColor, 4);
    stream.readFloats(s.cursorColor, 4);
    stream.readFloats(s.markColor, 4);
    s.showCrosshair = stream.readBool();
    s.dragging = stream.readBool();
    s.showRubberBand = stream.readBool();
    return s;
}

void nbCursorTool::update(TransferStream& stream)
{
    setState(readCursorState(stream));
}

namespace {
NativeHeader<nbCursorTool> s_header;
ClassRegistration s_registration("vestra.mv.CursorTool", &s_header);
}  // namespace
