/*
 * Gathers the snapping grid's spacing, line and point colours and visibility flags into one
 * Settings value. It then applies that value together with the camera in a single set call.
 */
#include "mv/java/nbSnapToGrid.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "scene3d/view/Camera.h"

void nbSnapToGrid::update(TransferStream& stream)
{
    Settings s;
    // Fields are read in record order: spacing, line colour, point colour, the two flags, then the
    // camera.
    s.spacing = stream.readDouble();
    stream.readFloats(s.lineColor, 4);
    stream.readFloats(s.pointColor, 4);
    s.showLines = stream.readBool();
    s.showPoints = stream.readBool();
    Camera* camera = stream.readObject<Camera>();
    set(s, camera);
}

namespace {
NativeHeader<nbSnapToGrid> s_header;
ClassRegistration s_registration("vestra.mv.SnapToGrid", &s_header);
}  // namespace
