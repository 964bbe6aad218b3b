/*
 * Applies Java's record for a clearing background: every field is read in record order before any
 * of the six setters runs, and the key has no methods.
 */
#include "scene3d/java/nbClearableBackground.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"

void nbClearableBackground::update(TransferStream& stream)
{
    // Each flag byte counts as true when nonzero; 2 sets a flag just as 1 does.
    const std::uint8_t clearColor = stream.readByte();
    const std::uint8_t clearDepth = stream.readByte();
    const std::uint8_t clearStencil = stream.readByte();
    float rgba[4];
    stream.readFloats(rgba, 4);
    const double depth = stream.readDouble();
    const std::int32_t stencil = stream.readInt();

    setClearColor(clearColor != 0);
    setClearDepth(clearDepth != 0);
    setClearStencil(clearStencil != 0);
    setColor(rgba);
    setDepth(depth);
    setStencil(stencil);
}

namespace {
NativeHeader<nbClearableBackground> s_header;
ClassRegistration s_registration("morvane.scene3d.nativebuffered.ClearableBackground", &s_header);
}  // namespace
