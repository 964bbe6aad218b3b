/*
 * Applies the 15-double OrthoCamera update record from Java to the camera.
 */
#include "scene3d/java/nbOrthoCamera.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"

void nbOrthoCamera::update(TransferStream& stream)
{
    double record[15];
    stream.readDoubles(record, 15);
    // setState takes the fields shared by all cameras; element 14 is the view height.
    setState(record);
    setViewHeight(record[14]);
}

namespace {
NativeHeader<nbOrthoCamera> s_header;
ClassRegistration s_registration("morvane.scene3d.nativebuffered.OrthoCamera", &s_header);
}  // namespace
