/*
 * Reads a surface material's colour and its optional texture file and tile size. Only after the
 * whole record is read does it apply colour, texture and tile size, in that order.
 */
#include "mv/java/nbMaterialDisplay.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "mv/TextureCache.h"
#include "scene3d/image/ITexture.h"

void nbMaterialDisplay::update(TransferStream& stream)
{
    float rgba[4];
    stream.readFloats(rgba, 4);
    const std::optional<std::string> file = stream.readString();
    double tile[2] = {1.0, 1.0};
    // Tile sizes are present only after a file name. Without one, the 1.0 defaults are neither
    // read nor applied.
    if (file) stream.readDoubles(tile, 2);

    // Each 0..1 channel becomes a byte by x 255 with truncation, so 0.5 gives 127.
    const std::uint8_t color[4] = {colorByte(rgba[0]), colorByte(rgba[1]), colorByte(rgba[2]), colorByte(rgba[3])};
    setColor(color);
    ITexture* texture = file ? TextureCache::get(*file) : nullptr;
    setTexture(texture);
    // Releases the reference that TextureCache::get returned once setTexture has been handed the
    // texture.
    if (texture) texture->unref();
    if (file) setTileSize(tile[0], tile[1]);
}

namespace {
NativeHeader<nbMaterialDisplay> s_header;
ClassRegistration s_registration("vestra.mv.displays.SurfaceDisplay", &s_header);
}  // namespace
