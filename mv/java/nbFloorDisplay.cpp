/*
 * Sets the floor's image from one object reference per update, where 0 gives no image, and
 * registers the type under its Java class name.
 */
#include "mv/java/nbFloorDisplay.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "mv/ModelImageDisplay.h"

void nbFloorDisplay::update(TransferStream& stream)
{
    setImage(stream.readObject<ModelImageDisplay>());
}

namespace {
NativeHeader<nbFloorDisplay> s_header;
ClassRegistration s_registration("vestra.mv.displays.FloorDisplay", &s_header);
}  // namespace
