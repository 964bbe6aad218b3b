/*
 * Sets the tool layer's tool from one reference. A 0 reference, or an object that is not a
 * CursorTool, gives no tool.
 */
#include "mv/java/nbToolLayer.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "mv/CursorTool.h"

void nbToolLayer::update(TransferStream& stream)
{
    setTool(stream.readObject<CursorTool>());
}

namespace {
NativeHeader<nbToolLayer> s_header;
ClassRegistration s_registration("vestra.mv.ToolLayer", &s_header);
}  // namespace
