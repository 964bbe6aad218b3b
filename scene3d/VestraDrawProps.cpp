/*
 * Draw settings that add lighting, eye-light, wireframe, outline and texture flags to the base
 * tree props. They are filled from a Java stream or copied from another props object.
 */
#include "scene3d/VestraDrawProps.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"

void VestraDrawProps::copyFrom(const PrimTreeDrawProps& other)
{
    PrimTreeDrawProps::copyFrom(other);
    // The flags are copied only when the source is also a VestraDrawProps. A source of the plain
    // base type leaves them as they are.
    if (const auto* vestra = dynamic_cast<const VestraDrawProps*>(&other)) {
        d_lighting = vestra->d_lighting;
        d_lightAtEye = vestra->d_lightAtEye;
        d_wireframe = vestra->d_wireframe;
        d_outlines = vestra->d_outlines;
        setModified(kAll);
    }
}

VestraDrawProps* VestraDrawProps::create() const
{
    return new VestraDrawProps();
}

void VestraDrawProps::update(TransferStream& stream)
{
    std::uint8_t record[5];
    // The whole five-byte record is required before any flag changes.
    stream.require(sizeof record);
    for (std::uint8_t& byte : record) byte = stream.readByte();
    d_lighting = record[0];
    d_lightAtEye = record[1];
    d_wireframe = record[2];
    d_outlines = record[3];
    d_textures = record[4];
    setModified(kAll);
}

namespace {
NativeHeader<VestraDrawProps> s_header;
ClassRegistration s_registration("vestra.mv.VestraDrawProps", &s_header);
}  // namespace
