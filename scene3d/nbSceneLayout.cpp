/*
 * Binds the Java SceneLayout to a native layout. update reads a two-u32 size, and a four-entry
 * method table updates the layout and adds, inserts or removes layers. Each method resolves its
 * target through layoutOf, which throws a CommandError naming the object id when the target is not
 * a scene layout.
 */
#include "scene3d/nbSceneLayout.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "scene3d/Layer.h"

#include <string>

void nbSceneLayout::update(TransferStream& stream)
{
    std::uint32_t size[2];
    stream.readUInts(size, 2);
    setSize(size[0], size[1]);
}

namespace {

ISceneLayout& layoutOf(INativeObject* object)
{
    auto* layout = TransferStream::castObject<ISceneLayout>(object);
    if (!layout) throw CommandError("object " + std::to_string(object->d_objectId) + " is not a scene layout");
    return *layout;
}

void updateLayoutMethod(INativeObject* object, TransferStream&)
{
    // The method reads no arguments; it only asks the layout to recompute.
    layoutOf(object).updateLayout();
}

// A reference that is no layer adds nothing.
void addLayerMethod(INativeObject* object, TransferStream& stream)
{
    ISceneLayout& layout = layoutOf(object);
    auto* layer = stream.readObject<Layer>();
    bool listen = stream.readBool();
    // The layer goes in at the current layer count, so with 2 layers it becomes index 2. The
    // listen flag is read before the null check, which keeps the stream position right either way.
    if (layer) layout.insertLayer(layer, layout.layers().size(), listen);
}

void insertLayerMethod(INativeObject* object, TransferStream& stream)
{
    ISceneLayout& layout = layoutOf(object);
    auto* layer = stream.readObject<Layer>();
    std::uint32_t index = stream.readUInt();
    bool listen = stream.readBool();
    // The index is used exactly as read; a null layer still consumes both following fields.
    if (layer) layout.insertLayer(layer, index, listen);
}

void removeLayerMethod(INativeObject* object, TransferStream& stream)
{
    ISceneLayout& layout = layoutOf(object);
    auto* layer = stream.readObject<Layer>();
    // The one-byte reply must fit before the removal runs.
    stream.requireRoom(1);
    // A null layer reference yields false without touching the layout.
    bool removed = layer && layout.removeLayer(layer);
    stream.writeBool(removed);
}

// The entry order fixes the method numbers: 0 update, 1 add, 2 insert, 3 remove.
const InstanceMethod s_methods[] = {&updateLayoutMethod, &addLayerMethod, &insertLayerMethod, &removeLayerMethod};
NativeHeader<nbSceneLayout> s_header{MethodTables(s_methods)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.SceneLayout", &s_header);

}  // namespace
