// The model scene without GL: its tables, the listener protocol with scene
// objects (checked against the group tree after every step), renderables
// moving between the bounded and unbounded sets, references, when culling
// runs and what it selects, bounds, and its Java record and methods.
#include "MvRecords.h"

#include "math/RTreeChecker.h"
#include "support/StubSurface.h"

#include "mv/ModelScene.h"
#include "mv/java/nbGeomDisplay.h"
#include "mv/java/nbModelScene.h"
#include "scene3d/prim/PrimCollector.h"
#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/TriPrim.h"
#include "scene3d/prim/VestraDrawProps.h"
#include "scene3d/prim/VestraPrimAttrSet.h"
#include "scene3d/prim/VestraPrimAttrSetGlyph.h"
#include "scene3d/prim/VestraPrimitiveTree.h"
#include "scene3d/view/OrthoCamera.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using Box = BoundingBox3<double>;
using GroupChecker = RTreeChecker<double, ModelScene::PrimGroup*>;
using RenderableChecker = RTreeChecker<double, IRenderable*>;

// Builds a box from its min and max corners in that order.
Box box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return Box(x0, y0, z0, x1, y1, z1);
}

// A scene object of n triangles spread over its box, following the
// two-step protocol when it changes.
class Blob : public ISceneObject {
public:
    // Starts with n unselected triangles spread over the box.
    Blob(const Box& b, int n) { build(b, n, false); }
    ~Blob() override = default;

    // Hands out pointers into d_tris; a deque keeps element addresses stable while build appends.
    void collectPrimitives(PrimCollector& collector) override
    {
        for (TriPrim& t : d_tris) collector.add(&t);
    }
    std::uint64_t getNumPrimitives() override { return d_tris.size(); }
    // A default (invalid) box adds nothing, so a blob rebuilt with Box() has no bounds.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override
    {
        if (d_box.isValid()) calc.addBox(d_box);
        return calc;
    }

    // New geometry under `code` (the value goes to both notifications).
    void rebuild(const Box& b, int n, std::int32_t code)
    {
        // modifying comes before the triangles change and modified after, with the same code cast
        // to unsigned, so -1 arrives as all bits set.
        notifyModifying(code);
        build(b, n, d_selected);
        setModified(static_cast<std::uint32_t>(code));
    }
    // Same geometry, other attribute sets: bounds unchanged.
    void select(bool on)
    {
        // Selection changes only the attribute sets, so it uses value 1, the value under which the
        // scene keeps the group's place.
        notifyModifying(1);
        build(d_box, int(d_tris.size()), on);
        setModified(1);
    }

    // Made with the same arguments build uses, for the given selection; the test uses it only as
    // the key for cachedLeaf.
    VestraPrimAttrSet* setFor(bool selected) const
    {
        VestraPrimAttrSet* s = VestraPrimAttrSet::make(PrimKind::kTriangles, nullptr, true, 1, 1, selected, true);
        s->unref();  // the blob's triangles keep it alive
        return s;
    }

    Box d_box;
    std::deque<TriPrim> d_tris;
    bool d_selected = false;

private:
    // Triangles are degenerate, three equal vertices, at t = (i + 1) / (n + 1) along the box
    // diagonal on its lowest z; for n = 3, t is 0.25, 0.5 and 0.75, so none lies on a corner.
    void build(const Box& b, int n, bool selected)
    {
        d_box = b;
        d_selected = selected;
        d_tris.clear();
        // One attribute set shared by all the triangles; the unref after the loop drops the
        // creation reference, leaving those the triangles hold.
        VestraPrimAttrSet* set = VestraPrimAttrSet::make(PrimKind::kTriangles, nullptr, true, 1, 1, selected, true);
        for (int i = 0; i < n; ++i) {
            const float t = float(i + 1) / float(n + 1);
            const float x = float(b.d_min[0] + t * (b.d_max[0] - b.d_min[0]));
            const float y = float(b.d_min[1] + t * (b.d_max[1] - b.d_min[1]));
            const float z = float(b.d_min[2]);
            d_tris.emplace_back(Vertex(x, y, z), Vertex(x, y, z), Vertex(x, y, z));
            d_tris.back().setAttrSet(set);
        }
        set->unref();
    }
};

// A renderable whose box the test sets; it notifies like a generic actor.
class Probe : public IRenderable {
public:
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override
    {
        if (d_box.isValid()) calc.addBox(d_box);
        return calc;
    }
    // Notifies with kAll after changing the box, which is what moves the probe between the scene's
    // bounded and unbounded sets.
    void setBox(const Box& b)
    {
        d_box = b;
        setModified(kAll);
    }
    Box d_box;
};

// An orthographic camera looking down -z at (cx, cy), 120 units high and
// 160 wide, seeing z from -40 to 40. The scene hands its viewport on to
// its camera, so it gets the camera's.
OrthoCamera* topCamera(double cx, double cy, ModelScene& scene)
{
    // View height 120 in a 160 x 120 viewport gives 160 units across; near 10 and far 90 from the
    // eye at z = 50 see z from 40 to -40.
    auto* camera = new OrthoCamera;
    const double eye[3] = {cx, cy, 50}, target[3] = {cx, cy, 0}, up[3] = {0, 1, 0};
    camera->setEye(eye);
    camera->setTarget(target);
    camera->setUp(up);
    camera->setNear(10);
    camera->setFar(90);
    camera->setViewHeight(120);
    scene.setViewport(Viewport(0, 0, 160, 120));
    scene.setCamera(camera);
    return camera;
}

// Where the primitive tree keeps the triangles of a blob: the leaf of the
// set, or null when they are not all in one leaf of the tree.
PrimitiveTreeLeaf* leafOf(ModelScene& scene, Blob& blob)
{
    // The blob's group must hold exactly its triangles, in order and each in a buffer, all in one
    // leaf whose buffers contain them; any departure gives null.
    const ModelScene::PrimGroup* g = scene.findGroup(&blob);
    if (!g || g->d_count != blob.d_tris.size()) return nullptr;
    PrimitiveTreeLeaf* found = nullptr;
    for (std::size_t i = 0; i < g->d_count; ++i) {
        const DrawablePrim& dp = g->d_prims[i];
        if (dp.d_prim != &blob.d_tris[i] || !dp.d_buffer) return nullptr;
        auto* leaf = static_cast<PrimitiveTreeLeaf*>(scene.primitiveTree().cachedLeaf(attributeSetOf(dp)));
        if (!leaf || (found && leaf != found)) return nullptr;
        bool holds = false;
        for (const auto& b : leaf->buffers()) holds = holds || b->holds(dp);
        if (!holds) return nullptr;
        found = leaf;
    }
    return found;
}

// Sums the selected counts of every buffer in every leaf; in these tests each selected triangle
// adds 3.
std::uint32_t selectedVertices(ModelScene& scene)
{
    std::uint32_t n = 0;
    scene.primitiveTree().forEachLeaf([&](PrimitiveTree::Leaf& leaf) {
        for (const auto& b : static_cast<PrimitiveTreeLeaf&>(leaf).buffers()) n += b->numSelected();
    });
    return n;
}

TEST(ModelScene, StartsEmptyWithItsTablesAndATreeDrawingFromDrawLists)
{
    ModelScene scene;
    // Both renderable tables start with 103 buckets and the scene-object table with 100003.
    EXPECT_EQ(scene.boundedRenderables().bucketCount(), 103u);
    EXPECT_EQ(scene.unboundedRenderables().bucketCount(), 103u);
    EXPECT_EQ(scene.sceneObjects().bucketCount(), 100003u);
    // Draws from indexed draw lists rather than immediately, and the tree shares the scene's draw
    // properties.
    EXPECT_FALSE(scene.primitiveTree().isImmediate());
    EXPECT_TRUE(scene.primitiveTree().isIndexed());
    ASSERT_NE(scene.getDrawProps(), nullptr);
    EXPECT_EQ(scene.primitiveTree().getDrawProps(), scene.getDrawProps());
    EXPECT_TRUE(scene.getDrawProps()->getLighting());
    EXPECT_TRUE(scene.isViewChanged());
    EXPECT_TRUE(scene.isSelectionDirty());
    EXPECT_TRUE(scene.areRenderablesDirty());
    EXPECT_FALSE(scene.usesTransform());
}

TEST(ModelScene, ValueOneRefilesPrimitivesAndKeepsTheGroupsPlace)
{
    ModelScene scene;
    std::vector<std::unique_ptr<Blob, void (*)(Blob*)>> blobs;
    std::vector<ISceneObject*> list;
    for (int i = 0; i < 12; ++i) {
        // The deleter unrefs the test's own reference, leaving the scene's while the blob is held.
        blobs.emplace_back(new Blob(box(10 * i, 0, 0, 10 * i + 5, 5, 1), 3 + i), [](Blob* b) { b->unref(); });
        list.push_back(blobs.back().get());
    }
    scene.addSceneObjects(list);
    // check validates the group tree's structure after the bulk add.
    ASSERT_TRUE(GroupChecker::check(scene.groupTree()));
    ASSERT_EQ(scene.groupTree().size(), 12u);
    Blob& blob = *blobs[5];
    EXPECT_EQ(scene.findGroup(&blob)->d_box, blob.d_box);
    ASSERT_EQ(leafOf(scene, blob), scene.primitiveTree().cachedLeaf(blob.setFor(false)));
    // Snapshot of the whole group tree, to compare after value-1 changes.
    const auto entries = GroupChecker::entries(scene.groupTree());

    struct Step {
        const char* what;
        std::function<void()> change;
        bool keepsPlace;  // the group tree is exactly as before
    };
    const Box moved = box(200, 200, 0, 210, 220, 2);
    // Value 1 keeps the tree exactly as it was even when the box really moved; value 0 and all
    // bits re-place the group under its new box.
    const Step steps[] = {
        {"selection, value 1", [&] { blob.select(true); }, true},
        {"unselected again, value 1", [&] { blob.select(false); }, true},
        // Value 1 is a promise: the group stays where it was even if broken.
        {"new box under value 1", [&] { blob.rebuild(moved, 4, 1); }, true},
        {"new box under value 0", [&] { blob.rebuild(moved, 9, 0); }, false},
        {"another box under all bits", [&] { blob.rebuild(box(-50, -50, -5, -40, -40, 5), 2, -1); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        ASSERT_TRUE(GroupChecker::check(scene.groupTree()));
        EXPECT_EQ(scene.groupTree().size(), 12u);
        // Every change, whatever its value, marks the selection dirty and refiles the primitives.
        EXPECT_TRUE(scene.isSelectionDirty());
        // The primitives are filed again, under the sets they have now.
        EXPECT_EQ(leafOf(scene, blob), scene.primitiveTree().cachedLeaf(blob.setFor(blob.d_selected)));
        const auto now = GroupChecker::entries(scene.groupTree());
        if (s.keepsPlace) {
            EXPECT_EQ(now, entries);
        } else {
            EXPECT_EQ(scene.findGroup(&blob)->d_box, blob.d_box);
            bool found = false;
            // Looks for an entry pairing the blob's group with its current box.
            for (const auto& [b, g] : now) found = found || (g == scene.findGroup(&blob) && b == blob.d_box);
            EXPECT_TRUE(found);
        }
    }
    // The others were not touched.
    for (auto& b : blobs) {
        if (b.get() != &blob) {
            EXPECT_EQ(scene.findGroup(b.get())->d_box, b->d_box);
        }
    }

    // An empty box leaves the group out of the tree; primitives stay filed.
    blob.rebuild(Box(), 3, 0);
    ASSERT_TRUE(GroupChecker::check(scene.groupTree()));
    EXPECT_EQ(scene.groupTree().size(), 11u);
    EXPECT_NE(leafOf(scene, blob), nullptr);
}

TEST(ModelScene, RenderablesMoveBetweenBoundedAndUnboundedSets)
{
    ModelScene scene;
    StubSurface surface;
    // The returned camera carries our reference; dropping it leaves the scene's.
    topCamera(0, 0, scene)->unref();
    Probe* probe = new Probe;
    scene.addRenderables({probe});

    struct Step {
        const char* what;
        Box box;
        bool bounded;
        int list;  // 0 inside, 1 crossing, 2 unbounded, -1 not drawn
    };
    // The view spans x from -80 to 80, so (70..90) crosses the right edge and (500, 500) lies
    // outside.
    const Step steps[] = {
        {"added without bounds", Box(), false, 2},
        {"bounds inside the view", box(-5, -5, -5, 5, 5, 5), true, 0},
        {"bounds crossing the view's edge", box(70, 0, 0, 90, 5, 5), true, 1},
        {"bounds outside the view", box(500, 500, 0, 510, 510, 1), true, -1},
        {"bounds empty again", Box(), false, 2},
        {"bounds again", box(-1, -1, -1, 1, 1, 1), true, 0},
    };
    bool first = true;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The first step sends no box: adding the probe alone must mark renderables dirty and file
        // it as unbounded.
        if (!first) probe->setBox(s.box);
        first = false;
        EXPECT_TRUE(scene.areRenderablesDirty());
        EXPECT_EQ(scene.boundedRenderables().contains(probe), s.bounded);
        EXPECT_EQ(scene.unboundedRenderables().contains(probe), !s.bounded);
        ASSERT_TRUE(RenderableChecker::check(scene.renderableTree()));
        EXPECT_EQ(scene.renderableTree().size(), s.bounded ? 1u : 0u);
        if (s.bounded) {
            ASSERT_NE(scene.renderableTree().recordedBox(probe), nullptr);
            EXPECT_EQ(*scene.renderableTree().recordedBox(probe), s.box);
        }
        // cull sorts bounded renderables into inside or crossing and lists unbounded ones; a
        // bounded one outside the view is in none of the three lists.
        scene.cull(&surface);
        EXPECT_FALSE(scene.areRenderablesDirty());
        const std::vector<IRenderable*>* lists[] = {&scene.renderablesInside(), &scene.renderablesCrossing(),
                                                    &scene.renderablesUnbounded()};
        for (int l = 0; l < 3; ++l) EXPECT_EQ(lists[l]->size(), l == s.list ? 1u : 0u) << "list " << l;
    }
    // Our reference plus the scene's; removal releases the scene's and its listener and empties
    // the renderable tree.
    EXPECT_EQ(probe->refCount(), 2);
    scene.removeRenderables({probe});
    EXPECT_EQ(probe->refCount(), 1);
    EXPECT_TRUE(probe->listeners().empty());
    EXPECT_EQ(scene.renderableTree().size(), 0u);
    probe->unref();
}

TEST(ModelScene, HoldsEachObjectOnceAndSkipsNulls)
{
    ModelScene scene;
    Blob* blob = new Blob(box(0, 0, 0, 1, 1, 1), 2);
    Probe* bounded = new Probe;
    bounded->d_box = box(0, 0, 0, 1, 1, 1);
    Probe* unbounded = new Probe;

    // Nulls are skipped and repeats, within one call or across calls, are held once: each object
    // ends with one scene reference and one listener.
    scene.addSceneObjects({blob, nullptr, blob});
    scene.addSceneObjects({blob});
    scene.addRenderables({bounded, unbounded, nullptr, bounded});
    scene.addRenderables({unbounded, bounded});
    for (Object3D* o : std::initializer_list<Object3D*>{blob, bounded, unbounded}) {
        EXPECT_EQ(o->refCount(), 2);
        EXPECT_EQ(o->listeners().size(), 1u);
    }
    // Only the blob is in the group tree and only the bounded probe in the renderable tree.
    EXPECT_EQ(scene.groupTree().size(), 1u);
    EXPECT_EQ(scene.renderableTree().size(), 1u);
    ASSERT_TRUE(GroupChecker::check(scene.groupTree()));

    // Removing what is not held changes nothing.
    Blob* stranger = new Blob(box(0, 0, 0, 1, 1, 1), 1);
    // Removing an object the scene never held, or null, changes no reference counts.
    scene.removeSceneObjects({stranger, nullptr});
    scene.removeRenderables({nullptr});
    EXPECT_EQ(stranger->refCount(), 1);
    EXPECT_EQ(blob->refCount(), 2);

    // Removing the blob twice releases it once.
    scene.removeSceneObjects({blob, blob});
    EXPECT_EQ(blob->refCount(), 1);
    EXPECT_TRUE(blob->listeners().empty());
    EXPECT_EQ(scene.groupTree().size(), 0u);
    // Its primitives left the tree's buffers before the scene let it go.
    EXPECT_EQ(selectedVertices(scene), 0u);
    // Once the blob's primitives are out, pruning leaves the primitive tree without a root.
    scene.primitiveTree().prune();
    EXPECT_EQ(scene.primitiveTree().getRoot(), nullptr);

    // clear releases every renderable and empties both renderable sets.
    scene.clear();
    EXPECT_EQ(bounded->refCount(), 1);
    EXPECT_EQ(unbounded->refCount(), 1);
    EXPECT_EQ(scene.boundedRenderables().size() + scene.unboundedRenderables().size(), 0u);
    for (Object3D* o : std::initializer_list<Object3D*>{blob, stranger, bounded, unbounded}) o->unref();
}

TEST(ModelScene, DestructionLetsEverythingGo)
{
    Blob* blob = new Blob(box(0, 0, 0, 1, 1, 1), 2);
    Probe* probe = new Probe;
    VestraDrawProps* props = new VestraDrawProps;
    {
        ModelScene scene;
        scene.addSceneObjects({blob});
        scene.addRenderables({probe});
        scene.setDrawProps(props);
        EXPECT_EQ(props->refCount(), 3);  // ours, the scene's, its tree's
    }
    // Leaving the scope, the scene drops every reference and listener it took, leaving each object
    // only the test's.
    for (RefObject* o : std::initializer_list<RefObject*>{blob, probe, props}) EXPECT_EQ(o->refCount(), 1);
    EXPECT_TRUE(blob->listeners().empty());
    EXPECT_TRUE(probe->listeners().empty());
    EXPECT_TRUE(props->listeners().empty());
    blob->unref();
    probe->unref();
    props->unref();
}

TEST(ModelScene, CullingRunsOnlyWhenSomethingItDependsOnChanged)
{
    ModelScene scene;
    StubSurface surface, other;
    OrthoCamera* camera = topCamera(0, 0, scene);
    Blob* blob = new Blob(box(0, 0, 0, 1, 1, 1), 2);
    scene.addSceneObjects({blob});
    Probe* probe = new Probe;
    VestraDrawProps* props = new VestraDrawProps;
    // shift moves +5 in x, column-major with the translation in elements 12 to 14; unshift is its
    // inverse, row-major with -5 in element 3.
    const double shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    const double unshift[16] = {1, 0, 0, -5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Eight corners of a cube of side 10 centred on the origin.
    const double corners[24] = {-5, 5, 5, -5, -5, 5, 5, -5, 5, 5, 5, 5, -5, 5, -5, -5, -5, -5, 5, -5, -5, 5, 5, -5};
    Box3<double> region(corners);

    struct Step {
        const char* what;
        std::function<void()> change;
        int renderableCulls;
        int selections;
        RenderSurface* surface;
    };
    // Renderable culls follow camera, renderable, transform and volume changes; selections follow
    // camera, scene objects, transform, volume and a change of surface; draw properties and an
    // identical transform trigger neither.
    const Step steps[] = {
        {"first frame", [] {}, 1, 1, &surface},
        {"unchanged redraw", [] {}, 0, 0, &surface},
        {"camera moved",
         [&] {
             const double eye[3] = {1, 0, 50};
             camera->setEye(eye);
         },
         1, 1, &surface},
        {"renderable added", [&] { scene.addRenderables({probe}); }, 1, 0, &surface},
        {"renderable's box changed", [&] { probe->setBox(box(0, 0, 0, 1, 1, 1)); }, 1, 0, &surface},
        {"scene object changed", [&] { blob->select(true); }, 0, 1, &surface},
        {"scene object added", [&] { scene.addSceneObjects({new Blob(box(2, 2, 2, 3, 3, 3), 1)}); }, 0, 1, &surface},
        {"draw properties replaced", [&] { scene.setDrawProps(props); }, 0, 0, &surface},
        {"draw properties changed", [&] { props->setLighting(false); }, 0, 0, &surface},
        {"model transform set", [&] { scene.setTransform(true, shift, unshift); }, 1, 1, &surface},
        {"same transform again", [&] { scene.setTransform(true, shift, unshift); }, 0, 0, &surface},
        {"culling volume set", [&] { scene.setCullingVolume(&region); }, 1, 1, &surface},
        {"drawn into another surface", [] {}, 0, 1, &other},
        {"back in the first", [] {}, 0, 1, &surface},
        {"unchanged again", [] {}, 0, 0, &surface},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const auto culls = scene.renderableCullCount(), selections = scene.selectionCount();
        s.change();
        // Each step culls once and compares the counters' growth with the step's expectations.
        scene.cull(s.surface);
        EXPECT_EQ(scene.renderableCullCount() - culls, std::uint64_t(s.renderableCulls));
        EXPECT_EQ(scene.selectionCount() - selections, std::uint64_t(s.selections));
        // After every cull all three dirty flags are clear.
        EXPECT_FALSE(scene.isViewChanged() || scene.isSelectionDirty() || scene.areRenderablesDirty());
    }
    // The scene added one blob it made itself: let the scene hold it alone.
    std::vector<ISceneObject*> others;
    // The step's new Blob still holds the reference from new; dropping it before clear leaves the
    // scene's as the last one.
    scene.sceneObjects().forEach([&](ISceneObject* o, ModelScene::PrimGroup*) {
        if (o != blob) others.push_back(o);
    });
    for (ISceneObject* o : others) o->unref();
    scene.clear();
    for (RefObject* o : std::initializer_list<RefObject*>{blob, probe, props, camera}) o->unref();
}

TEST(ModelScene, CullingSelectsTheGroupsThatMeetTheVolume)
{
    ModelScene scene;
    StubSurface surface;
    OrthoCamera* camera = topCamera(0, 0, scene);
    // With the camera at the origin the view spans x -80..80: near is inside and edge crosses x =
    // 80, so 3 x (5 + 2) = 21 vertices are selected; far is out.
    Blob* near = new Blob(box(-10, -10, 0, 10, 10, 1), 5);   // in view
    Blob* far = new Blob(box(300, 300, 0, 310, 310, 1), 7);  // 300 units off to the side
    Blob* edge = new Blob(box(75, 0, 0, 85, 4, 1), 2);       // across the right edge
    scene.addSceneObjects({near, far, edge});

    scene.cull(&surface);
    EXPECT_EQ(selectedVertices(scene), 3u * (5 + 2));

    // Centred on (305, 305) the view takes in only far: 3 x 7.
    const double there[3] = {305, 305, 50}, thereTarget[3] = {305, 305, 0};
    camera->setEye(there);
    camera->setTarget(thereTarget);
    scene.cull(&surface);
    EXPECT_EQ(selectedVertices(scene), 3u * 7);

    // A volume set from outside replaces the camera's: here around `edge`.
    const double corners[24] = {70, 10, 10,  70, -10, 10,  90, -10, 10,  90, 10, 10,
                                70, 10, -10, 70, -10, -10, 90, -10, -10, 90, 10, -10};
    Box3<double> region(corners);
    scene.setCullingVolume(&region);
    scene.cull(&surface);
    EXPECT_EQ(selectedVertices(scene), 3u * 2);
    // The model transform moves the model by +300 in x and y: the volume,
    // mapped back by the inverse, now meets nothing but `far` shifted.
    scene.setCullingVolume(nullptr);
    const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 300, 300, 0, 1};
    const double back[16] = {1, 0, 0, -300, 0, 1, 0, -300, 0, 0, 1, 0, 0, 0, 0, 1};
    scene.setTransform(true, move, back);
    scene.cull(&surface);
    EXPECT_EQ(selectedVertices(scene), 3u * (5 + 2));

    scene.clear();
    for (RefObject* o : std::initializer_list<RefObject*>{near, far, edge, camera}) o->unref();
}

TEST(ModelScene, AddBoundsTakesVisibleBoundedContentOnly)
{
    ModelScene scene;
    Blob* a = new Blob(box(0, 0, 0, 1, 1, 1), 1);
    Blob* hidden = new Blob(box(-100, -100, -100, -90, -90, -90), 1);
    hidden->setVisible(false);
    Probe* r = new Probe;
    r->d_box = box(5, 5, 5, 6, 7, 8);
    Probe* invisible = new Probe;
    invisible->d_box = box(50, 50, 50, 60, 60, 60);
    invisible->setVisible(false);
    Probe* unbounded = new Probe;
    scene.addSceneObjects({a, hidden});
    scene.addRenderables({r, invisible, unbounded});
    // Only visible bounded content counts: a (0..1) and r (5..6, 5..7, 5..8) give (0, 0, 0)..(6,
    // 7, 8); hidden, invisible and unbounded add nothing.
    EXPECT_EQ(scene.getBounds(), box(0, 0, 0, 6, 7, 8));
    scene.clear();
    // With nothing held the bounds are invalid.
    EXPECT_FALSE(scene.getBounds().isValid());
    for (RefObject* o : std::initializer_list<RefObject*>{a, hidden, r, invisible, unbounded}) o->unref();
}

// ---------------------------------------------------------------- Java face

class ModelSceneCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerMvKeys(); }
    void SetUp() override
    {
        static std::uint32_t next = 70000;
        d_base = next;
        next += 100;
    }
    void TearDown() override
    {
        for (std::uint32_t n = 0; n < 20; ++n) NativeManager::deleteObject(id(n));
    }
    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    template <class T> T* object(std::uint32_t n) const
    {
        return TransferStream::castObject<T>(NativeManager::lookupObject(id(n)));
    }

    std::uint32_t d_base = 0;
};

// In these calls method 2 adds scene objects and method 0 renderables; identifier 0, the
// never-created id(99) and objects of the wrong kind are skipped, and the display named twice is
// held once.
TEST_F(ModelSceneCommands, ArraysSkipReferencesToNothingAndToOtherKinds)
{
    BatchBuilder b;
    b.create(kModelSceneKey, id(0)).create(kGeomKey, id(1)).create(kSurfaceKey, id(2)).create(kActorKey, id(3));
    geomUpdate(b, id(1), GeomRecord().rect(0, 0, 1, 1, 0, {1, 0, 0, 1}));
    b.call(kModelSceneKey, id(0), 2).ids({id(1), 0, id(2), id(3), id(99), id(1)});
    b.call(kModelSceneKey, id(0), 0).ids({id(1), id(2), 0, id(99), id(3)});
    // Seven operations: four creations, one update and two calls.
    ASSERT_EQ(run(b, 7), "");
    auto* scene = object<ModelScene>(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->sceneObjects().size(), 1u);
    EXPECT_NE(scene->findGroup(object<GeomDisplay>(1)), nullptr);
    // Only the actor is a renderable; it has no bounds yet.
    EXPECT_EQ(scene->unboundedRenderables().size(), 1u);
    EXPECT_TRUE(scene->unboundedRenderables().contains(object<IRenderable>(3)));
    EXPECT_EQ(scene->boundedRenderables().size(), 0u);

    BatchBuilder r;
    // Method 3 removes scene objects and method 1 renderables; entries of the wrong kind or
    // unknown are again skipped.
    r.call(kModelSceneKey, id(0), 3).ids({id(2), id(1), id(99)});
    r.call(kModelSceneKey, id(0), 1).ids({id(1), id(3)});
    ASSERT_EQ(run(r, 2), "");
    EXPECT_EQ(scene->sceneObjects().size(), 0u);
    EXPECT_EQ(scene->unboundedRenderables().size(), 0u);
}

TEST_F(ModelSceneCommands, RecordKeepsDrawPropertiesWhenNoneAreNamed)
{
    BatchBuilder b;
    b.create(kModelSceneKey, id(0)).create(kDrawPropsKey, id(1)).create(kOrthoKey, id(2));
    // Scene record: camera, background and draw properties identifiers; 0 for the last two names
    // none.
    sceneUpdate(b, id(0), id(2), 0, 0);
    ASSERT_EQ(run(b, 4), "");
    auto* scene = object<ModelScene>(0);
    VestraDrawProps* defaults = scene->getDrawProps();
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(scene->getCamera(), object<Camera>(2));

    // Named: installed in the scene and its tree. Not named (or not draw
    // properties): the current ones stay.
    auto* props = object<VestraDrawProps>(1);
    struct Step {
        std::uint32_t ref;
        VestraDrawProps* expected;
    };
    // 0 keeps the defaults; id(1) installs the draw properties; later 0, the camera's id(2) and
    // the unknown id(77) all leave them in place.
    for (const Step& s :
         {Step{0, defaults}, Step{id(1), props}, Step{0, props}, Step{id(2), props}, Step{id(77), props}}) {
        BatchBuilder u;
        sceneUpdate(u, id(0), id(2), 0, s.ref);
        ASSERT_EQ(run(u, 1), "");
        EXPECT_EQ(scene->getDrawProps(), s.expected);
        EXPECT_EQ(scene->primitiveTree().getDrawProps(), s.expected);
    }
    // Deleting the Java side's identifier keeps them in use.
    NativeManager::deleteObject(id(1));
    // After the identifier goes the count of 2 is the scene's reference plus its tree's.
    EXPECT_EQ(props->refCount(), 2);
    EXPECT_EQ(scene->getDrawProps(), props);
}

TEST_F(ModelSceneCommands, RecordSetsTheTransformAndRefusesAShortOne)
{
    BatchBuilder b;
    b.create(kModelSceneKey, id(0));
    // t scales by 2 and translates by (1, 2, 3), column-major; inv is its inverse row-major, 0.5
    // on the diagonal and -(1, 2, 3) / 2 in the last column.
    const double t[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    const double inv[16] = {0.5, 0, 0, -0.5, 0, 0.5, 0, -1, 0, 0, 0.5, -1.5, 0, 0, 0, 1};
    sceneUpdate(b, id(0), 0, 0, 0, t, inv);
    ASSERT_EQ(run(b, 2), "");
    auto* scene = object<ModelScene>(0);
    EXPECT_TRUE(scene->usesTransform());

    // Off again; then a record cut after the first matrix is refused and
    // changes nothing.
    BatchBuilder off;
    // Three 32-bit references, then a transform flag byte; 0 turns the transform off with no
    // matrices after it.
    off.update(id(0)).u32(0).u32(0).u32(0).byte(0);
    ASSERT_EQ(run(off, 1), "");
    EXPECT_FALSE(scene->usesTransform());
    BatchBuilder s;
    // Flag 1 with only the first matrix: the record is refused, its error names the scene's class
    // and the transform stays off.
    s.update(id(0)).u32(0).u32(0).u32(0).byte(1);
    for (double v : t) s.f64(v);
    const std::string error = run(s, 1);
    EXPECT_NE(error.find("vestra.mv.ModelScene"), std::string::npos) << error;
    EXPECT_FALSE(scene->usesTransform());
}

TEST_F(ModelSceneCommands, DeletedDisplayStaysInTheSceneUntilRemoved)
{
    // Pool size before the test, so the display's own attribute set shows as one more entry.
    const std::uint64_t glyphs = VestraPrimAttrSetGlyph::poolSize();
    BatchBuilder b;
    b.create(kModelSceneKey, id(0)).create(kGeomKey, id(1));
    GeomRecord g;
    g.rect(0, 0, 1, 1, 0, {0, 1, 0, 1});
    g.quads.back().lineWidth = 7.25f;  // a set of its own
    geomUpdate(b, id(1), g);
    b.call(kModelSceneKey, id(0), 2).ids({id(1)});
    b.del(id(1));
    // Five operations: two creations, the update, the add call and the delete; the scene's
    // reference keeps the display alive, count 1.
    ASSERT_EQ(run(b, 5), "");
    auto* scene = object<ModelScene>(0);
    ASSERT_EQ(scene->sceneObjects().size(), 1u);
    EXPECT_EQ(VestraPrimAttrSetGlyph::poolSize(), glyphs + 1);
    scene->sceneObjects().forEach([](ISceneObject* o, ModelScene::PrimGroup* g) {
        EXPECT_EQ(o->refCount(), 1);
        EXPECT_EQ(g->d_count, 1u);
    });
    BatchBuilder c;
    // Method 4 clears the scene, releasing the last reference to the deleted display.
    c.call(kModelSceneKey, id(0), 4);
    ASSERT_EQ(run(c, 1), "");
    EXPECT_EQ(scene->sceneObjects().size(), 0u);
    // The display is gone, and its set with it.
    EXPECT_EQ(VestraPrimAttrSetGlyph::poolSize(), glyphs);
}

}  // namespace
