/*
 * Reads the five-byte draw-mode record of the model viewer's draw properties, and registers the
 * class under its Java name.
 */
#include "scene3d/java/nbVestraDrawProps.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"

void nbVestraDrawProps::update(TransferStream& stream)
{
    std::uint8_t record[5];
    // The whole record is required first. Each byte then becomes a flag, where any nonzero value
    // means on.
    stream.require(sizeof record);
    for (std::uint8_t& byte : record) byte = stream.readByte();
    setAll(record[0] != 0, record[1] != 0, record[2] != 0, record[3] != 0, record[4] != 0);
}

namespace {
NativeHeader<nbVestraDrawProps> s_header;
ClassRegistration s_registration("vestra.mv.VestraDrawProps", &s_header);
}  // namespace
