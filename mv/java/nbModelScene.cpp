/*
 * Bridges the Java model scene. update reads the camera, background, draw properties and an
 * optional transform pair, then applies them. Six instance methods, identified by their position
 * in s_methods, add or remove renderables and scene objects, clear the scene, or switch immediate
 * mode. Each method first checks that its target is a ModelScene through expectObject, then strips
 * null references before passing lists on.
 */
#include "mv/java/nbModelScene.h"

#include "bridge/NativeHeader.h"
#include "bridge/NativeManager.h"
#include "bridge/ObjectCast.h"
#include "scene3d/prim/VestraDrawProps.h"
#include "scene3d/view/Camera.h"
#include "scene3d/view/IBackground.h"

void nbModelScene::update(TransferStream& stream)
{
    auto* camera = stream.readObject<Camera>();
    auto* background = stream.readObject<IBackground>();
    auto* props = stream.readObject<VestraDrawProps>();
    // When this byte is zero no matrices follow in the stream. Both arrays then stay unfilled and
    // are never passed on.
    const bool use = stream.readByte() != 0;
    double transform[16];
    double inverse[16];
    if (use) {
        stream.readDoubles(transform, 16);
        stream.readDoubles(inverse, 16);
    }
    setCamera(camera);
    setBackground(background);
    setDrawProps(props);
    // Null pointers stand in for the matrices when the flag is off, so setTransform must not read
    // them in that case.
    setTransform(use, use ? transform : nullptr, use ? inverse : nullptr);
}

namespace {

// The kind name handed to expectObject for every method's target check.
constexpr char kModelScene[] = "a ModelScene";

// Copies the non-null entries, in order, into a new vector. For example, {a, null, b} gives {a,
// b}. Null entries come from references that resolve to nothing or to another kind of object.
template <class T> std::vector<T*> withoutNulls(std::vector<T*> list)
{
    std::vector<T*> kept;
    kept.reserve(list.size());
    for (T* item : list)
        if (item) kept.push_back(item);
    return kept;
}

void addRenderables(INativeObject* object, TransferStream& stream)
{
    ModelScene& scene = expectObject<ModelScene>(object, kModelScene);
    scene.addRenderables(withoutNulls(stream.readObjects<IRenderable>()));
}

void removeRenderables(INativeObject* object, TransferStream& stream)
{
    ModelScene& scene = expectObject<ModelScene>(object, kModelScene);
    scene.removeRenderables(withoutNulls(stream.readObjects<IRenderable>()));
}

void addSceneObjects(INativeObject* object, TransferStream& stream)
{
    ModelScene& scene = expectObject<ModelScene>(object, kModelScene);
    scene.addSceneObjects(withoutNulls(stream.readObjects<ISceneObject>()));
}

void removeSceneObjects(INativeObject* object, TransferStream& stream)
{
    ModelScene& scene = expectObject<ModelScene>(object, kModelScene);
    scene.removeSceneObjects(withoutNulls(stream.readObjects<ISceneObject>()));
}

void clearScene(INativeObject* object, TransferStream&)
{
    // Clear reads nothing from the stream.
    expectObject<ModelScene>(object, kModelScene).clear();
}

void setImmediate(INativeObject* object, TransferStream& stream)
{
    ModelScene& scene = expectObject<ModelScene>(object, kModelScene);
    // Any non-zero byte turns immediate mode on.
    scene.setImmediate(stream.readByte() != 0);
}

// The position in this array is the method index the Java side calls by, from 0 addRenderables to
// 5 setImmediate. Reordering the array renumbers every call.
const InstanceMethod s_methods[] = {&addRenderables,     &removeRenderables, &addSceneObjects,
                                    &removeSceneObjects, &clearScene,        &setImmediate};
NativeHeader<nbModelScene> s_header{MethodTables(s_methods)};
ClassRegistration s_registration("vestra.mv.ModelScene", &s_header);

}  // namespace
