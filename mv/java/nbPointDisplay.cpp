/*
 * Reads one point's visibility, position, colour and pixel size, then applies them together with a
 * single setPoint call.
 */
#include "mv/java/nbPointDisplay.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"

void nbPointDisplay::update(TransferStream& stream)
{
    const bool visible = stream.readBool();
    double position[3];
    stream.readDoubles(position, 3);
    float rgba[4];
    stream.readFloats(rgba, 4);
    // The size is an f32 read after the four colour floats.
    const float size = stream.readFloat();
    setPoint(visible, position, rgba, size);
}

namespace {
NativeHeader<nbPointDisplay> s_header;
ClassRegistration s_registration("vestra.mv.displays.PointDisplay", &s_header);
}  // namespace
