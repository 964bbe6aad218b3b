/*
 * Reads the origin lines' position, colour, visibility and camera, then applies all four with one
 * set call.
 */
#include "mv/java/nbOrigin.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "scene3d/view/Camera.h"

void nbOrigin::update(TransferStream& stream)
{
    double position[3];
    stream.readDoubles(position, 3);
    float rgba[4];
    stream.readFloats(rgba, 4);
    const bool visible = stream.readBool();
    // The camera reference comes last. A 0 reference gives no camera.
    Camera* camera = stream.readObject<Camera>();
    set(position, rgba, visible, camera);
}

namespace {
NativeHeader<nbOrigin> s_header;
ClassRegistration s_registration("vestra.mv.Origin", &s_header);
}  // namespace
