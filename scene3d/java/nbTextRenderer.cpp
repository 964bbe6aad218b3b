/*
 * Applies a text renderer's update record: font path, RGBA color, point size, four offsets and a
 * camera reference. Every field is read before the font, offsets and camera are set, in that
 * order.
 */
#include "scene3d/java/nbTextRenderer.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "scene3d/view/Camera.h"

void nbTextRenderer::update(TransferStream& stream)
{
    const std::optional<std::string> path = stream.readName();
    float rgba[4];
    stream.readFloats(rgba, 4);
    const std::uint32_t pointSize = stream.readUInt();
    std::int32_t offsets[4];
    stream.readInts(offsets, 4);
    Camera* camera = stream.readObject<Camera>();

    // A missing path becomes an empty string.
    setFont(path.value_or(std::string()), rgba, pointSize);
    // Only these four offsets are passed on; nothing else from the record is kept here.
    setOffsets(offsets[0], offsets[1], offsets[2], offsets[3]);
    setCamera(camera);
}

namespace {
NativeHeader<nbTextRenderer> s_header;
ClassRegistration s_registration("morvane.scene3d.nativebuffered.TextRenderer", &s_header);
}  // namespace
