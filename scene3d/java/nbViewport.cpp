/*
 * Copies the four i32 values of a viewport's update record into its rectangle fields, and
 * registers the class.
 */
#include "scene3d/java/nbViewport.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"

void nbViewport::update(TransferStream& stream)
{
    std::int32_t r[4];
    // The values are stored as sent, with no range check.
    stream.readInts(r, 4);
    d_x = r[0];
    d_y = r[1];
    d_width = r[2];
    d_height = r[3];
}

namespace {
NativeHeader<nbViewport> s_header;
ClassRegistration s_registration("morvane.scene3d.nativebuffered.Viewport", &s_header);
}  // namespace
