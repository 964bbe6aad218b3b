// ModelScene: the scene that shows a fire model. It holds two kinds of
// content, both culled against the view volume before drawing:
//
//   scene objects  displays whose primitives it files into one primitive
//                  tree (drawn sorted by attributes); one primitive group
//                  per object, kept in an R-tree under the object's box,
//                  decides which primitives go on the buffers' draw lists
//   renderables    objects that draw themselves; those with a valid box sit
//                  in a second R-tree (box map) and are drawn when the box
//                  meets the view volume, those without are always drawn
//
// It holds a counted reference to every object it lists and listens to it.
// Protocol with scene objects: notifyModifying(code) withdraws the object's
// primitives (and its group from the group tree unless code is 1); the
// following setModified(mask) files them again (under the new box unless
// mask is 1). A value of 1 thus means "the bounds did not change".
//
// Drawing (bind): background and camera, the model transform, lighting,
// culling when something it depends on changed, then an opaque pass (the
// tree's opaque groups, then the renderables' render) and a translucent pass
// with source-alpha blending (the tree's translucent groups, then the
// renderables' renderBlended). Translucent content is not depth sorted.
//
// Transforms: d_transform is loaded into the GL model-view matrix as it
// stands (column-major, as glLoadMatrixd reads it); d_inverseTransform is
// applied to the culling volume by Box3::transform (row-major).
#pragma once

#include "core/BoundingBox3.h"
#include "core/ISceneObject.h"
#include "math/Box3.h"
#include "math/RTree.h"
#include "scene3d/prim/DrawablePrim.h"
#include "scene3d/surface/IRenderable.h"
#include "scene3d/view/Scene.h"
#include "util/HashTable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class VestraDrawProps;
class VestraPrimitiveTree;

class ModelScene : public Scene {
public:
    // One per scene object: the elements its primitives are filed as.
    struct PrimGroup {
        ISceneObject* d_object = nullptr;
        std::size_t d_count = 0;
        DrawablePrim* d_prims = nullptr;  // d_count elements, or null
        bool d_filed = false;             // the elements are in the primitive tree
        bool d_indexed = false;           // the group is in the group tree, under d_box
        BoundingBox3<double> d_box;       // box it was filed under
    };

    // Bucket counts the two kinds of table start with.
    static constexpr std::uint64_t kRenderableBuckets = 103;
    static constexpr std::uint64_t kSceneObjectBuckets = 100000;  // becomes 100003

    // Default draw properties; a primitive tree drawing by vertex arrays
    // from draw lists.
    ModelScene();
    // Lets every object go without telling anyone.
    ~ModelScene() override;

    // The six operations of the Java method table. Null entries are skipped,
    // and an object already held is not added twice.
    void addRenderables(const std::vector<IRenderable*>& list);
    void removeRenderables(const std::vector<IRenderable*>& list);
    void addSceneObjects(const std::vector<ISceneObject*>& list);
    void removeSceneObjects(const std::vector<ISceneObject*>& list);
    void clear();
    void setImmediate(bool immediate);

    void clearRenderables();
    void clearSceneObjects();

    // A new camera means a new view volume.
    void setCamera(Camera* camera) override;
    // Replaces the draw properties (counted, listened to) and hands them to
    // the primitive tree. Null keeps the current ones: the scene always has some.
    void setDrawProps(VestraDrawProps* props);
    VestraDrawProps* getDrawProps() const { return d_drawProps; }
    // The model transform: column-major for GL, and its inverse row-major
    // for the culling volume. Off by default.
    void setTransform(bool use, const double* transform = nullptr, const double* inverse = nullptr);
    bool usesTransform() const { return d_useTransform; }
    // The transform as set: column-major, and its inverse row-major.
    const double* getTransform() const { return d_transform; }
    const double* getInverseTransform() const { return d_inverseTransform; }

    // The culling volume in world coordinates: by default the camera's view
    // volume; a volume set here (a tile of the view, say) replaces it until
    // it is set back to null. Either way the inverse model transform is
    // applied before culling.
    void setCullingVolume(const Box3<double>* volume);
    bool hasCullingVolume() const { return d_cullingVolume != nullptr; }
    // Drawn tile by tile (an export), the scene culls each tile against the
    // part of the view volume the tile shows, widened by kTileMargin pixels;
    // on by default. The picture is the same either way.
    void setTileCulling(bool on);
    bool tileCulling() const { return d_tileCulling; }
    static constexpr int kTileMargin = 16;

    // Draws the scene (see the file comment); true unless the surface
    // cannot be made current.
    bool bind(RenderSurface* surface) override;
    // The culling of one frame, as bind runs it: the renderable culling and
    // the primitive selection, each only when needed; otherwise the tree's
    // buffers are brought up to date. Needs a camera or a culling volume.
    void cull(RenderSurface* surface);

    void modifying(Modifiable* source, std::int32_t code) override;
    void modified(Modifiable* source, std::uint32_t mask) override;
    // Bounds of the visible bounded renderables and scene objects.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;

    // State, for the picker and for tests.
    VestraPrimitiveTree& primitiveTree() { return *d_primitiveTree; }
    const RTree<double, PrimGroup*>& groupTree() const { return d_groupTree; }
    const RTree<double, IRenderable*>& renderableTree() const { return d_renderableTree; }
    const HashTable<ISceneObject*, PrimGroup*>& sceneObjects() const { return d_sceneObjects; }
    const HashTable<IRenderable*, bool>& boundedRenderables() const { return d_boundedRenderables; }
    const HashTable<IRenderable*, bool>& unboundedRenderables() const { return d_unboundedRenderables; }
    // Renderables found by the last culling: wholly inside, crossing the
    // boundary, and without bounds; drawn in that order.
    const std::vector<IRenderable*>& renderablesInside() const { return d_visibleInside; }
    const std::vector<IRenderable*>& renderablesCrossing() const { return d_visibleCrossing; }
    const std::vector<IRenderable*>& renderablesUnbounded() const { return d_visibleUnbounded; }
    const PrimGroup* findGroup(ISceneObject* object) const;
    bool isViewChanged() const { return d_viewChanged; }
    bool isSelectionDirty() const { return d_selectionDirty; }
    bool areRenderablesDirty() const { return d_renderablesDirty; }
    // How many times each culling has run.
    std::uint64_t renderableCullCount() const { return d_renderableCulls; }
    std::uint64_t selectionCount() const { return d_selections; }

private:
    void fileSceneObject(PrimGroup& group, bool withBounds);
    void withdrawSceneObject(PrimGroup& group, bool withBounds);
    // Takes the object out of the tables, the trees and its listeners and
    // drops the scene's reference.
    void releaseSceneObject(PrimGroup* group);
    void releaseRenderable(IRenderable* renderable, bool bounded);
    void renderableChanged(IRenderable* renderable);
    void renderablesChanged();
    void dropAll();
    void setLighting();
    void drawRenderables(RenderSurface* surface, bool blended);

    HashTable<IRenderable*, bool> d_boundedRenderables{kRenderableBuckets};
    HashTable<IRenderable*, bool> d_unboundedRenderables{kRenderableBuckets};
    RTree<double, IRenderable*> d_renderableTree{true};
    std::vector<IRenderable*> d_visibleInside;     // room for every bounded renderable
    std::vector<IRenderable*> d_visibleCrossing;   // likewise
    std::vector<IRenderable*> d_visibleUnbounded;  // the unbounded set as the last culling found it
    bool d_renderablesDirty = true;

    HashTable<ISceneObject*, PrimGroup*> d_sceneObjects{kSceneObjectBuckets};
    RTree<double, PrimGroup*> d_groupTree{false};
    std::unique_ptr<VestraPrimitiveTree> d_primitiveTree;
    bool d_selectionDirty = true;
    bool d_viewChanged = true;
    RenderSurface* d_culledFor = nullptr;  // surface of the last selection; only compared

    VestraDrawProps* d_drawProps = nullptr;  // counted, listened to; never null
    bool d_useTransform = false;
    double d_transform[16];
    double d_inverseTransform[16];
    std::unique_ptr<Box3<double>> d_cullingVolume;  // null: the camera's view volume
    bool d_tileCulling = true;                      // cull a virtual surface's tiles one by one

    std::uint64_t d_renderableCulls = 0;
    std::uint64_t d_selections = 0;
};
