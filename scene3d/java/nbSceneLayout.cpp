/*
 * Binds the Java SceneLayout to a native layout. update sets the size from two u32 values, and
 * four instance methods update the layout and add, insert or remove layers. Each method checks
 * only that the target is an ISceneLayout before using it.
 */
#include "scene3d/java/nbSceneLayout.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "scene3d/view/Layer.h"

#include <string>

void nbSceneLayout::update(TransferStream& stream)
{
    std::uint32_t size[2];
    stream.readUInts(size, 2);
    setSize(size[0], size[1]);
}

namespace {

void updateLayoutMethod(INativeObject* object, TransferStream&)
{
    expectObject<ISceneLayout>(object, "a scene layout").updateLayout();
}

// A reference that is no layer adds nothing.
void addLayerMethod(INativeObject* object, TransferStream& stream)
{
    ISceneLayout& layout = expectObject<ISceneLayout>(object, "a scene layout");
    auto* layer = stream.readObject<Layer>();
    bool listen = stream.readBool();
    // The layer is appended at the current layer count: with 3 layers it goes in at index 3. The
    // listen flag is read even when the reference is null, so the stream stays aligned.
    if (layer) layout.insertLayer(layer, layout.layers().size(), listen);
}

void insertLayerMethod(INativeObject* object, TransferStream& stream)
{
    ISceneLayout& layout = expectObject<ISceneLayout>(object, "a scene layout");
    auto* layer = stream.readObject<Layer>();
    std::uint32_t index = stream.readUInt();
    bool listen = stream.readBool();
    // The index is passed on as read from the stream, with no range check here.
    if (layer) layout.insertLayer(layer, index, listen);
}

void removeLayerMethod(INativeObject* object, TransferStream& stream)
{
    ISceneLayout& layout = expectObject<ISceneLayout>(object, "a scene layout");
    auto* layer = stream.readObject<Layer>();
    // Room for the one-byte reply is checked before any removal is attempted.
    stream.requireRoom(1);
    // A null reference writes false without calling removeLayer.
    bool removed = layer && layout.removeLayer(layer);
    stream.writeBool(removed);
}

// A method's position in this table is the number it is called by: 0 update, 1 add, 2 insert, 3
// remove.
const InstanceMethod s_methods[] = {&updateLayoutMethod, &addLayerMethod, &insertLayerMethod, &removeLayerMethod};
NativeHeader<nbSceneLayout> s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.SceneLayout", &s_header);

}  // namespace
