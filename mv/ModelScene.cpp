/*
 * Keeps two kinds of content and culls both against a view volume before drawing them. Scene
 * objects have their primitives filed into one shared primitive tree, with one PrimGroup per
 * object indexed by its box in a group R-tree. Renderables draw themselves: those with a valid box
 * sit in a second R-tree, and the rest sit in an unbounded set. Every object added is referenced
 * and listened to, so modifying and modified can withdraw and refile it. bind sets GL state and
 * lighting, calls cull, then draws an opaque pass and a blended pass. cull redoes work only when
 * the view, the selection or the renderable flags, a new surface or a tile call for it.
 */
#include "mv/ModelScene.h"

#include "math/BoxRTreeTest.h"
#include "scene3d/prim/DrawablePrimCollector.h"
#include "scene3d/prim/PrimitiveBuffer.h"
#include "scene3d/prim/VestraDrawProps.h"
#include "scene3d/prim/VestraPrimitiveTree.h"
#include "scene3d/surface/RenderSurface.h"
#include "scene3d/view/Camera.h"

#include <GL/gl.h>

#include <cstring>
#include <new>

namespace {

void setIdentity(double* m)
{
    // Within 0..15, only 0, 5, 10 and 15 satisfy i % 5 == 0, which is the diagonal of a 4x4 matrix
    // in either storage order.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

}  // namespace

// Both matrices start as identity, so getTransform and getInverseTransform return a usable matrix
// before any setTransform. The draw properties made here are released by the destructor through
// unref.
ModelScene::ModelScene() : d_primitiveTree(new VestraPrimitiveTree)
{
    setIdentity(d_transform);
    setIdentity(d_inverseTransform);
    d_drawProps = new VestraDrawProps();
    // Listening makes changes to the draw properties arrive in modified, which passes their mask
    // to setModified.
    d_drawProps->addListener(this);
    d_primitiveTree->setDrawProps(d_drawProps);
    // Vertex arrays drawn from draw lists: culling fills the lists.
    d_primitiveTree->setImmediate(false);
    d_primitiveTree->setIndexed(true);
}

// dropAll must run while the draw properties still exist, because releasing objects is independent
// of them but the listener removal on the props comes after.
ModelScene::~ModelScene()
{
    dropAll();
    d_drawProps->removeListener(this);
    d_drawProps->unref();
}

// Does the same work as clearRenderables followed by clearSceneObjects, but never calls
// setModified or touches the dirty flags, so no one is told.
void ModelScene::dropAll()
{
    // Tables first, references last: an object let go may take others with it.
    std::vector<std::pair<IRenderable*, bool>> renderables;
    // The flag records which set each renderable came from, so releaseRenderable only removes
    // bounded ones from the renderable tree.
    d_boundedRenderables.forEach([&](IRenderable* r, bool) { renderables.emplace_back(r, true); });
    d_unboundedRenderables.forEach([&](IRenderable* r, bool) { renderables.emplace_back(r, false); });
    d_boundedRenderables.clear();
    d_unboundedRenderables.clear();
    // The visible lists are emptied as well, so they keep no pointer to a renderable whose
    // reference is about to be dropped.
    d_visibleInside.clear();
    d_visibleCrossing.clear();
    d_visibleUnbounded.clear();
    for (auto& [r, bounded] : renderables) releaseRenderable(r, bounded);

    std::vector<PrimGroup*> groups;
    d_sceneObjects.forEach([&](ISceneObject*, PrimGroup* g) { groups.push_back(g); });
    d_sceneObjects.clear();
    for (PrimGroup* g : groups) releaseSceneObject(g);
    // The tree is cleared only after every group has withdrawn its elements, which
    // releaseSceneObject does one by one.
    d_primitiveTree->clear();
}

// ---------------------------------------------------------------- scene objects

void ModelScene::fileSceneObject(PrimGroup& group, bool withBounds)
{
    // An object that changed without announcing it first is withdrawn here.
    if (group.d_filed) withdrawSceneObject(group, false);
    // With withBounds the group's box is read again and the group is re-indexed. The array is
    // reallocated only when the primitive count changes. Example: an object going from 4 to 6
    // primitives loses its array of 4 and gets 6 value-initialised elements; if it then fills only
    // 5, element 5 is reset to an empty DrawablePrim.
    ISceneObject* object = group.d_object;
    if (withBounds) {
        // The group tree removes by box, so the old d_box must still be the box the group was
        // inserted under.
        if (group.d_indexed) d_groupTree.remove(group.d_box, &group);
        group.d_box = object->getBounds();
        // d_indexed keeps insert's result, so later removals are tried only for groups the tree
        // accepted.
        group.d_indexed = d_groupTree.insert(group.d_box, &group);
    }
    const std::uint64_t n = object->getNumPrimitives();
    if (n != group.d_count) {
        delete[] group.d_prims;
        group.d_prims = nullptr;
        group.d_count = 0;
        if (n > 0) {
            // With nothrow, a failed allocation leaves d_prims null and d_count 0, and the object
            // is filed with no primitives instead of throwing out of a listener callback.
            group.d_prims = new (std::nothrow) DrawablePrim[n]();
            if (group.d_prims) group.d_count = static_cast<std::size_t>(n);
        }
    }
    if (group.d_count > 0) {
        DrawablePrimCollector collector(group.d_prims, group.d_count);
        object->collectPrimitives(collector);
        // Elements the object did not fill stay without a primitive.
        for (std::size_t i = collector.next(); i < group.d_count; ++i) group.d_prims[i] = DrawablePrim();
        for (std::size_t i = 0; i < group.d_count; ++i) d_primitiveTree->insert(group.d_prims[i]);
    }
    // Marked filed even with zero primitives; withdrawing then finds nothing to remove.
    group.d_filed = true;
}

// withBounds false leaves the group in the group tree under its old box, which modifying uses when
// the code says the bounds did not change.
void ModelScene::withdrawSceneObject(PrimGroup& group, bool withBounds)
{
    if (withBounds && group.d_indexed) {
        d_groupTree.remove(group.d_box, &group);
        group.d_indexed = false;
    }
    if (!group.d_filed) return;
    for (std::size_t i = 0; i < group.d_count; ++i) {
        DrawablePrim& dp = group.d_prims[i];
        // A primitive whose set changed unannounced is no longer found by
        // its set; it must still leave its buffer before the array goes.
        if (!d_primitiveTree->remove(dp, false) && dp.d_buffer) dp.d_buffer->remove(dp);
    }
    group.d_filed = false;
}

// The order matters: withdrawing comes before delete[] because the primitive tree refers to the
// array's elements. The object pointer is read before the group is deleted.
void ModelScene::releaseSceneObject(PrimGroup* group)
{
    withdrawSceneObject(*group, true);
    delete[] group->d_prims;
    ISceneObject* object = group->d_object;
    delete group;
    // The listener goes before unref, since unref may free the object.
    object->removeListener(this);
    object->unref();
}

const ModelScene::PrimGroup* ModelScene::findGroup(ISceneObject* object) const
{
    PrimGroup* const* group = d_sceneObjects.find(object);
    return group ? *group : nullptr;
}

void ModelScene::addSceneObjects(const std::vector<ISceneObject*>& list)
{
    for (ISceneObject* object : list) {
        // A pointer repeated within one list is also skipped, because its first occurrence is
        // already in the table.
        if (!object || d_sceneObjects.contains(object)) continue;
        object->ref();
        object->addListener(this);
        auto* group = new PrimGroup;
        group->d_object = object;
        d_sceneObjects.insert(object, group);
        fileSceneObject(*group, true);
    }
    // Marked dirty and modified even when every entry was skipped.
    d_selectionDirty = true;
    setModified(kAll);
}

void ModelScene::removeSceneObjects(const std::vector<ISceneObject*>& list)
{
    for (ISceneObject* object : list) {
        // The group pointer is read before erase drops the mapping, because it is still needed for
        // the release.
        PrimGroup** group = object ? d_sceneObjects.find(object) : nullptr;
        if (!group) continue;
        PrimGroup* g = *group;
        d_sceneObjects.erase(object);
        releaseSceneObject(g);
    }
    d_selectionDirty = true;
    setModified(kAll);
}

// Follows dropAll's order, because a released object may release others: first the table is
// emptied, then the groups are released, then the tree is cleared.
void ModelScene::clearSceneObjects()
{
    std::vector<PrimGroup*> groups;
    d_sceneObjects.forEach([&](ISceneObject*, PrimGroup* g) { groups.push_back(g); });
    d_sceneObjects.clear();
    for (PrimGroup* g : groups) releaseSceneObject(g);
    d_primitiveTree->clear();
    d_selectionDirty = true;
    setModified(kAll);
}

// ---------------------------------------------------------------- renderables

void ModelScene::addRenderables(const std::vector<IRenderable*>& list)
{
    for (IRenderable* r : list) {
        // A renderable held in either set is skipped, so it is never referenced twice.
        if (!r || d_boundedRenderables.contains(r) || d_unboundedRenderables.contains(r)) continue;
        const BoundingBox3<double> box = r->getBounds();
        // A renderable with an invalid box goes to the unbounded set, and culling copies that
        // whole set into the visible lists.
        if (box.isValid()) {
            d_boundedRenderables.insert(r, true);
            d_renderableTree.insert(box, r);
        } else {
            d_unboundedRenderables.insert(r, true);
        }
        r->ref();
        r->addListener(this);
    }
    renderablesChanged();
}

void ModelScene::removeRenderables(const std::vector<IRenderable*>& list)
{
    for (IRenderable* r : list) {
        if (!r) continue;
        // erase reports whether it removed the entry, which tells which set held the renderable
        // and so how to release it.
        if (d_boundedRenderables.erase(r))
            releaseRenderable(r, true);
        else if (d_unboundedRenderables.erase(r))
            releaseRenderable(r, false);
    }
    renderablesChanged();
}

void ModelScene::clearRenderables()
{
    std::vector<std::pair<IRenderable*, bool>> renderables;
    d_boundedRenderables.forEach([&](IRenderable* r, bool) { renderables.emplace_back(r, true); });
    d_unboundedRenderables.forEach([&](IRenderable* r, bool) { renderables.emplace_back(r, false); });
    d_boundedRenderables.clear();
    d_unboundedRenderables.clear();
    for (auto& [r, bounded] : renderables) releaseRenderable(r, bounded);
    renderablesChanged();
}

// bounded must match the set the renderable came from. Unbounded renderables were never put in the
// tree.
void ModelScene::releaseRenderable(IRenderable* renderable, bool bounded)
{
    if (bounded) d_renderableTree.remove(renderable);
    renderable->removeListener(this);
    renderable->unref();
}

// The reserve gives each of the inside and crossing lists room for every bounded renderable, since
// culling may put all of them into one list, so culling never reallocates during a query.
void ModelScene::renderablesChanged()
{
    // The lists may name renderables that are gone; culling refills them
    // before the next drawing.
    d_visibleInside.clear();
    d_visibleCrossing.clear();
    d_visibleUnbounded.clear();
    d_visibleInside.reserve(d_boundedRenderables.size());
    d_visibleCrossing.reserve(d_boundedRenderables.size());
    d_renderablesDirty = true;
    setModified(kAll);
}

// The box is read again and the renderable moves between the sets as its validity changes. A valid
// box that was bounded is updated in place; a newly valid box joins the tree; a box that became
// invalid leaves it; an invalid box that stays invalid changes nothing. The only common step is
// marking the renderables dirty. No setModified is needed, because modified has already called it.
void ModelScene::renderableChanged(IRenderable* renderable)
{
    const BoundingBox3<double> box = renderable->getBounds();
    const bool bounded = d_boundedRenderables.contains(renderable);
    if (box.isValid()) {
        if (bounded) {
            d_renderableTree.update(renderable, box);
        } else {
            d_unboundedRenderables.erase(renderable);
            d_boundedRenderables.insert(renderable, true);
            d_renderableTree.insert(box, renderable);
            // The bounded set grew by one, so the capacity of the visible lists grows with it.
            d_visibleInside.reserve(d_boundedRenderables.size());
            d_visibleCrossing.reserve(d_boundedRenderables.size());
        }
    } else if (bounded) {
        d_boundedRenderables.erase(renderable);
        d_unboundedRenderables.insert(renderable, true);
        d_renderableTree.remove(renderable);
    }
    d_renderablesDirty = true;
}

// ---------------------------------------------------------------- the rest

void ModelScene::clear()
{
    // Each of the two calls marks the scene modified itself.
    clearRenderables();
    clearSceneObjects();
}

// A change of draw mode marks the selection dirty, so the next cull selects primitives again for
// the new mode.
void ModelScene::setImmediate(bool immediate)
{
    d_primitiveTree->setImmediate(immediate);
    d_selectionDirty = true;
    setModified(kAll);
}

void ModelScene::setCamera(Camera* camera)
{
    // The comparison must come before Scene::setCamera replaces d_camera.
    if (camera != d_camera) d_viewChanged = true;
    Scene::setCamera(camera);
}

void ModelScene::setDrawProps(VestraDrawProps* props)
{
    // The old props lose this listener before assign, which may release them, and the tree is
    // handed the new props.
    if (!props || props == d_drawProps) return;
    d_drawProps->removeListener(this);
    props->addListener(this);
    RefObject::assign(d_drawProps, props);
    d_primitiveTree->setDrawProps(props);
    setModified(kAll);
}

// changed becomes true when use is toggled or when a given matrix differs byte for byte from the
// stored one. A null matrix, or use false, keeps the stored values. Example: setTransform(true, m)
// with m equal to the stored matrix counts as changed only if use was false before.
void ModelScene::setTransform(bool use, const double* transform, const double* inverse)
{
    bool changed = use != d_useTransform;
    d_useTransform = use;
    if (use && transform && std::memcmp(transform, d_transform, sizeof d_transform) != 0) {
        std::memcpy(d_transform, transform, sizeof d_transform);
        changed = true;
    }
    if (use && inverse && std::memcmp(inverse, d_inverseTransform, sizeof d_inverseTransform) != 0) {
        std::memcpy(d_inverseTransform, inverse, sizeof d_inverseTransform);
        changed = true;
    }
    if (!changed) return;
    d_viewChanged = true;
    setModified(kAll);
}

// The volume is copied, so the caller's box need not outlive the call. The view flag forces the
// next cull to use it.
void ModelScene::setCullingVolume(const Box3<double>* volume)
{
    if (volume)
        d_cullingVolume.reset(new Box3<double>(*volume));
    else
        d_cullingVolume.reset();
    d_viewChanged = true;
}

// Only scene objects that are held react. A code of 1 means the bounds stay the same, so the group
// keeps its place in the group tree.
void ModelScene::modifying(Modifiable* source, std::int32_t code)
{
    auto* object = dynamic_cast<ISceneObject*>(source);
    if (!object) return;
    if (PrimGroup** group = d_sceneObjects.find(object)) withdrawSceneObject(**group, code != 1);
}

// Every source's mask is passed on first, which is all that happens for the draw properties. A
// held scene object is refiled, under a new box unless the mask is 1. A renderable is handled only
// if a set still holds it, and a change to the camera marks the view as changed.
void ModelScene::modified(Modifiable* source, std::uint32_t mask)
{
    setModified(mask);
    if (auto* object = dynamic_cast<ISceneObject*>(source)) {
        if (PrimGroup** group = d_sceneObjects.find(object)) {
            fileSceneObject(**group, mask != 1);
            d_selectionDirty = true;
        }
    } else if (auto* renderable = dynamic_cast<IRenderable*>(source)) {
        if (d_boundedRenderables.contains(renderable) || d_unboundedRenderables.contains(renderable))
            renderableChanged(renderable);
    } else if (d_camera && source == static_cast<Modifiable*>(d_camera)) {
        d_viewChanged = true;
    }
}

// Unbounded renderables add nothing, and hidden objects are skipped.
BoundsCalculator<double>& ModelScene::addBounds(BoundsCalculator<double>& calc)
{
    d_boundedRenderables.forEach([&](IRenderable* r, bool) {
        if (r->isVisible()) r->addBounds(calc);
    });
    d_sceneObjects.forEach([&](ISceneObject* object, PrimGroup*) {
        if (object->isVisible()) object->addBounds(calc);
    });
    return calc;
}

// ---------------------------------------------------------------- drawing

void ModelScene::cull(RenderSurface* surface)
{
    // A tile of a virtual surface shows only part of the view: culling
    // against that part makes an export of n tiles cost about one full draw
    // instead of n. The part is widened by a margin so that wide lines and
    // large points just outside it still reach its pixels, as they would
    // without the culling.
    std::optional<Viewport> tile;
    // A volume set by setCullingVolume takes precedence over tile culling, and tiles need a camera
    // to compute the frustum.
    if (d_tileCulling && d_camera && !d_cullingVolume) tile = surface->drawnPart();
    // Each tile shows a different part of the view, so a tile forces both cullings on every call.
    const bool cullRenderables = d_viewChanged || d_renderablesDirty || tile;
    // Buffers re-upload in another surface's context, which resets their
    // draw lists: a new surface needs a new selection.
    const bool selectPrimitives = d_viewChanged || d_selectionDirty || surface != d_culledFor || tile;
    // Without a camera or volume there is nothing to cull against. The tree still updates its
    // buffers, and the lists from the last culling stay.
    if ((!cullRenderables && !selectPrimitives) || (!d_camera && !d_cullingVolume)) {
        d_primitiveTree->update(surface, false);
        return;
    }
    Box3<double> volume;
    if (d_cullingVolume) {
        volume = *d_cullingVolume;
    } else if (tile) {
        // The tile is widened by kTileMargin on each side. Example: a tile at (0, 0) of 256 by 256
        // pixels becomes (-16, -16) of 288 by 288.
        d_camera->getWindowFrustum(Viewport(tile->d_x - kTileMargin, tile->d_y - kTileMargin,
                                            tile->d_width + 2 * kTileMargin, tile->d_height + 2 * kTileMargin),
                                   volume);
    } else {
        d_camera->getFrustum(volume);
    }
    // The inverse transform brings the world-space volume into the model coordinates in which the
    // trees hold their boxes.
    if (d_useTransform) volume.transform(d_inverseTransform);
    const BoxRTreeTest<double> test(volume);

    if (cullRenderables) {
        d_visibleInside.clear();
        d_visibleCrossing.clear();
        d_renderableTree.query(
            test, [this](IRenderable* r, bool inside) { (inside ? d_visibleInside : d_visibleCrossing).push_back(r); });
        d_visibleUnbounded.clear();
        d_unboundedRenderables.forEach([this](IRenderable* r, bool) { d_visibleUnbounded.push_back(r); });
        d_renderablesDirty = false;
        ++d_renderableCulls;
    }
    if (selectPrimitives) {
        d_primitiveTree->update(surface, true);
        // Each group whose box meets the volume selects its whole primitive array, empty elements
        // included.
        d_groupTree.query(test, [](PrimGroup* g) { PrimitiveBuffer::select(g->d_prims, g->d_count); });
        d_selectionDirty = false;
        d_culledFor = surface;
        ++d_selections;
    } else {
        d_primitiveTree->update(surface, false);
    }
    // After a tile the next frame, another tile or the whole view, culls again.
    d_viewChanged = tile.has_value();
}

void ModelScene::setTileCulling(bool on)
{
    d_tileCulling = on;
    d_viewChanged = true;
}

// Two-sided lighting on GL_LIGHT0. bind has already loaded an identity model-view, so the
// positions are taken in eye-space coordinates before the model transform. d_camera is never null
// here because bind returns earlier without a camera.
void ModelScene::setLighting()
{
    if (!d_drawProps->getLighting()) return;
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const double* eye = d_camera->getEye();
    const double* target = d_camera->getTarget();
    if (d_drawProps->getLightAtEye()) {
        // With w 1 the light is positional and sits at the eye.
        const GLfloat position[4] = {GLfloat(eye[0]), GLfloat(eye[1]), GLfloat(eye[2]), 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
    } else {
        // A directional light from the viewer's side.
        const GLfloat direction[4] = {GLfloat(eye[0] - target[0]), GLfloat(eye[1] - target[1]),
                                      GLfloat(eye[2] - target[2]), 0.0f};
        // With w 0 it is a direction. Example: an eye at (0, 0, 10) looking at the origin gives
        // (0, 0, 10, 0), a light shining from +z toward the origin.
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        // The ambient term is set only for the directional light; glPopAttrib in bind restores it
        // through GL_LIGHTING_BIT.
        const GLfloat ambient[4] = {0.075f, 0.075f, 0.075f, 1.0f};
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    }
}

// GL_COLOR_MATERIAL lets the colours the renderables set drive the lit material. The lists are
// drawn inside, crossing, then unbounded, in both passes.
void ModelScene::drawRenderables(RenderSurface* surface, bool blended)
{
    // By index with the size read each time: a renderable that changes while
    // it draws moves between the sets, which may empty these lists.
    glEnable(GL_COLOR_MATERIAL);
    for (auto* list : {&d_visibleInside, &d_visibleCrossing, &d_visibleUnbounded})
        for (std::size_t i = 0; i < list->size(); ++i) {
            IRenderable* r = (*list)[i];
            if (blended)
                r->renderBlended(surface);
            else
                r->render(surface);
        }
    glDisable(GL_COLOR_MATERIAL);
}

bool ModelScene::bind(RenderSurface* surface)
{
    // A surface that cannot be bound returns false. A scene without a camera returns true after
    // Scene::bind and draws nothing more.
    if (!Scene::bind(surface)) return false;
    if (!d_camera) return true;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // The offset pushes filled polygons slightly back, so lines drawn on them at the same depth
    // pass GL_LEQUAL.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    // The push comes after the depth settings, so the pop keeps those settings and undoes only the
    // lighting, blending and colour-material changes made below.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
    // The light is placed in world coordinates, before the model transform.
    setLighting();
    if (d_useTransform) glLoadMatrixd(d_transform);

    cull(surface);

    d_primitiveTree->render(surface);
    drawRenderables(surface, false);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    d_primitiveTree->renderBlended(surface);
    drawRenderables(surface, true);
    glDisable(GL_BLEND);

    glPopAttrib();
    setModified(kAll);
    return true;
}
