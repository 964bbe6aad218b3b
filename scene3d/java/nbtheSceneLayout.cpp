/*
 * Sets the model viewer layout's size from a two-u32 update record and registers the class. Its
 * header is built without a method table.
 */
#include "scene3d/java/nbtheSceneLayout.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"

void nbtheSceneLayout::update(TransferStream& stream)
{
    std::uint32_t size[2];
    stream.readUInts(size, 2);
    setSize(size[0], size[1]);
}

namespace {
NativeHeader<nbtheSceneLayout> s_header;
ClassRegistration s_registration("morvane.scene3d.nativebuffered.theSceneLayout", &s_header);
}  // namespace
