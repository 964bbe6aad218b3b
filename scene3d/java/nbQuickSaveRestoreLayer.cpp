/*
 * Applies the layer's five-flag update record and maps three argument-free Java methods to colour
 * and depth requests on the layer.
 */
#include "scene3d/java/nbQuickSaveRestoreLayer.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"

void nbQuickSaveRestoreLayer::update(TransferStream& stream)
{
    std::uint8_t record[5];
    // Asks for all five bytes at once, before any byte is read or any flag is set.
    stream.require(sizeof record);
    for (std::uint8_t& byte : record) byte = stream.readByte();
    // Each byte counts as true when nonzero, and the setters run in record order.
    setEnabled(record[0] != 0);
    setAlwaysDepth(record[1] != 0);
    setAlwaysColor(record[2] != 0);
    setDepthEnabled(record[3] != 0);
    setColorEnabled(record[4] != 0);
}

namespace {

QuickSaveRestoreLayer& layerOf(INativeObject* object)
{
    return expectObject<QuickSaveRestoreLayer>(object, "a QuickSaveRestoreLayer");
}

// Method 0 asks for both, colour first and then depth.
void requestBoth(INativeObject* object, TransferStream&)
{
    QuickSaveRestoreLayer& layer = layerOf(object);
    layer.requestColor();
    layer.requestDepth();
}

void requestColor(INativeObject* object, TransferStream&)
{
    layerOf(object).requestColor();
}

void requestDepth(INativeObject* object, TransferStream&)
{
    layerOf(object).requestDepth();
}

const InstanceMethod s_methods[] = {&requestBoth, &requestColor, &requestDepth};
NativeHeader<nbQuickSaveRestoreLayer> s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.QuickSaveRestoreLayer", &s_header);

}  // namespace
