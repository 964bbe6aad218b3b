/*
 * Points the picker at the model scene named by an identifier, or detaches it when the identifier
 * is 0. A bad identifier is refused before anything changes.
 */
#include "mv/java/nbObject3DPicker.h"

#include "bridge/CommandError.h"
#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/TransferStream.h"
#include "mv/ModelScene.h"

#include <string>

void nbObject3DPicker::update(TransferStream& stream)
{
    const std::uint32_t id = stream.readId();
    // Identifier 0 detaches the scene without any lookup.
    if (id == 0) {
        setScene(nullptr);
        return;
    }
    INativeObject* object = NativeManager::lookupObject(id);
    auto* scene = TransferStream::castObject<ModelScene>(object);
    // Throwing before setScene keeps the previous scene. The message tells a missing object from
    // one of the wrong kind, for example "scene 7 does not exist".
    if (!scene)
        throw CommandError("scene " + std::to_string(id) + (object ? " is not a ModelScene" : " does not exist"));
    setScene(scene);
}

namespace {

NativeHeader<nbObject3DPicker> s_header;
ClassRegistration s_registration("vestra.mv.Object3DPicker", &s_header);

}  // namespace
