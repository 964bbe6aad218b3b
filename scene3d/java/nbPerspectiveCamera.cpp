/*
 * Applies the 15-double PerspectiveCamera update record from Java to the camera.
 */
#include "scene3d/java/nbPerspectiveCamera.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"

void nbPerspectiveCamera::update(TransferStream& stream)
{
    double record[15];
    stream.readDoubles(record, 15);
    setState(record);
    // setState takes the fields shared by all cameras; element 14 is the vertical field of view.
    setFieldOfView(record[14]);
}

namespace {
NativeHeader<nbPerspectiveCamera> s_header;
ClassRegistration s_registration("morvane.scene3d.nativebuffered.PerspectiveCamera", &s_header);
}  // namespace
