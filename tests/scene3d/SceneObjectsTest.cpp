/*
 * Tests, run without a GL context, for change notification, reference counting and the
 * bind/release bookkeeping of bindable and renderable objects. Recorder turns each
 * modifying/modified notice into a text line, so the order and number of notices can be compared
 * as whole vectors. Counted raises a caller-owned int in its destructor, which shows exactly which
 * unref frees an object. StubSurface objects give IBindable and IRenderable surfaces and sharing
 * groups to bind against. The last test destroys a surface before its group is released, and
 * checks that the remembered pointers are cleared by group and not used.
 */
#include "scene3d/surface/IBindable.h"
#include "scene3d/surface/IRenderable.h"
#include "core/Object3D.h"
#include "scene3d/surface/RenderSurface.h"

#include "support/StubSurface.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

// Records every notice it receives.
class Recorder : public IModifiedListener {
public:
    void modifying(Modifiable* source, std::int32_t code) override
    {
        // A null source adds " null", so a missing source shows in the log.
        log.push_back("modifying " + std::to_string(code) + (source ? "" : " null"));
    }
    void modified(Modifiable*, std::uint32_t mask) override { log.push_back("modified " + std::to_string(mask)); }
    std::vector<std::string> log;
};

// Counts its own destruction.
class Counted : public Object3D {
public:
    // The counter is owned by the caller and must outlive the object.
    explicit Counted(int* destroyed) : d_destroyed(destroyed) {}
    ~Counted() override { ++*d_destroyed; }
    int* d_destroyed;
};

TEST(Modifiable, NewObjectStartsModifiedWithAFreshStamp)
{
    Object3D a;
    // The global stamp is read between the two constructions.
    std::uint32_t before = Modifiable::currentStamp();
    Object3D b;
    EXPECT_TRUE(b.isModified());
    EXPECT_GT(b.stamp(), before);
    EXPECT_GT(b.stamp(), a.stamp());
    // Each new object takes a fresh stamp, so the newest one equals the current global stamp.
    EXPECT_EQ(b.stamp(), Modifiable::currentStamp());
}

TEST(Modifiable, ListenersAreCalledInOrderAndTwiceWhenAddedTwice)
{
    Object3D o;
    Recorder first, second;
    o.addListener(&first);
    o.addListener(&second);
    // Adding a listener twice is not merged: first gets every notice twice, in the order the
    // listeners were added.
    o.addListener(&first);
    o.notifyModifying(3);
    o.setModified(5);
    EXPECT_EQ(first.log, (std::vector<std::string>{"modifying 3", "modifying 3", "modified 5", "modified 5"}));
    EXPECT_EQ(second.log, (std::vector<std::string>{"modifying 3", "modified 5"}));
    // Removing first drops both of its entries, so its log stays at 4 lines.
    o.removeListener(&first);
    o.setModified(1);
    EXPECT_EQ(first.log.size(), 4u);
    EXPECT_EQ(second.log.back(), "modified 1");
}

TEST(Modifiable, ChangesTravelUpAChainWithFreshStamps)
{
    Object3D display, scene, window;
    // Object3D is itself a listener, which makes the chain display, then scene, then window, then
    // top.
    display.addListener(&scene);
    scene.addListener(&window);
    Recorder top;
    window.addListener(&top);
    // Cleared first, so isModified can only come true through the chain.
    scene.clearModified();
    window.clearModified();
    display.setModified(0x10);
    EXPECT_TRUE(scene.isModified());
    EXPECT_TRUE(window.isModified());
    // 0x10 prints as 16. The top listener gets only the modified notice, not a modifying one.
    EXPECT_EQ(top.log, (std::vector<std::string>{"modified 16"}));
    // Each hop up the chain takes a newer stamp.
    EXPECT_LT(display.stamp(), scene.stamp());
    EXPECT_LT(scene.stamp(), window.stamp());
}

TEST(Modifiable, ListenerRemovingItselfDuringNoticeIsSafe)
{
    struct OneShot : IModifiedListener {
        Modifiable* source = nullptr;
        int calls = 0;
        void modifying(Modifiable*, std::int32_t) override {}
        void modified(Modifiable*, std::uint32_t) override
        {
            ++calls;
            // The listener removes itself from inside a notice. It must be called once only, and
            // the listener after it must still get both notices.
            source->removeListener(this);
        }
    };
    Object3D o;
    OneShot a;
    Recorder b;
    a.source = &o;
    o.addListener(&a);
    o.addListener(&b);
    o.setModified(1);
    o.setModified(2);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.log.back(), "modified 2");
}

TEST(Object3D, SetVisibleNotifiesOnlyOnChange)
{
    Object3D o;
    Recorder r;
    o.addListener(&r);
    std::uint32_t stamp = o.stamp();
    // Setting the visibility it already has sends no notice and keeps the stamp.
    o.setVisible(true);
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(o.stamp(), stamp);
    o.setVisible(false);
    EXPECT_FALSE(o.isVisible());
    // The mask 4294967295 has all 32 bits set.
    EXPECT_EQ(r.log, (std::vector<std::string>{"modified 4294967295"}));
    EXPECT_GT(o.stamp(), stamp);
}

TEST(Object3D, PlainObjectHasTheEmptyBox)
{
    Object3D o;
    BoundingBox3<double> b = o.getBounds();
    for (int i = 0; i < 3; ++i) {
        // The empty box has min at DBL_MAX and max at -DBL_MAX, so any first point sets both, and
        // isValid is false.
        EXPECT_EQ(b.d_min[i], DBL_MAX);
        EXPECT_EQ(b.d_max[i], -DBL_MAX);
    }
    EXPECT_FALSE(b.isValid());
    std::vector<Segment3<double>> edges;
    std::vector<double> points;
    o.getEdges(edges);
    o.getPoints(points);
    EXPECT_TRUE(edges.empty());
    EXPECT_TRUE(points.empty());
}

TEST(RefObject, LastReferenceDestroysEvenWithListeners)
{
    int destroyed = 0;
    auto* o = new Counted(&destroyed);
    Recorder r;
    o->addListener(&r);
    // Two references: the creator's and this one. Only the second unref destroys, and the listener
    // hears nothing.
    o->ref();
    o->unref();
    EXPECT_EQ(destroyed, 0);
    o->unref();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(r.log.empty());
}

TEST(RefObject, AssignTakesTheNewAndDropsTheOld)
{
    int destroyed = 0;
    auto* a = new Counted(&destroyed);
    auto* b = new Counted(&destroyed);
    Counted* slot = nullptr;
    // The slot takes its own reference, so the count is 2: the creator and the slot.
    RefObject::assign(slot, a);
    EXPECT_EQ(a->refCount(), 2);
    RefObject::assign(slot, a);  // same object: nothing changes
    EXPECT_EQ(a->refCount(), 2);
    a->unref();  // the creator lets go; the slot still holds it
    EXPECT_EQ(destroyed, 0);
    // Moving the slot to b drops the slot's reference on a, which was its last, so a is destroyed.
    RefObject::assign(slot, b);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(b->refCount(), 2);
    // Assigning null drops the slot's reference on b and leaves only the creator's.
    RefObject::assign(slot, static_cast<Counted*>(nullptr));
    EXPECT_EQ(b->refCount(), 1);
    b->unref();
    EXPECT_EQ(destroyed, 2);
}

TEST(IBindable, BindRemembersTheSurfaceAndReleaseForgetsItByGroup)
{
    struct Probe : IBindable {
        std::vector<SharedContext*> bound;
        // Records the group passed to each bind.
        void onBind(SharedContext* c) override { bound.push_back(c); }
    } p;
    StubSurface s1, s2(false);
    // A null surface is refused.
    EXPECT_FALSE(p.bind(nullptr));
    EXPECT_TRUE(p.bind(&s1));
    EXPECT_EQ(p.d_surface, &s1);
    EXPECT_FALSE(p.bind(&s2));  // bound, but not current
    EXPECT_EQ(p.d_surface, &s2);
    EXPECT_EQ(p.bound, (std::vector<SharedContext*>{s1.getSharedContext(), s2.getSharedContext()}));
    // s2 belongs to another group, so releasing s1's group leaves it remembered.
    p.release(s1.getSharedContext());
    EXPECT_EQ(p.d_surface, &s2);
    p.unbind();
    EXPECT_EQ(p.d_surface, nullptr);
}

TEST(IRenderable, BothPassesBindAndRemember)
{
    struct Probe : IRenderable {
        int binds = 0;
        void onBind(SharedContext*) override { ++binds; }
    };
    auto* p = new Probe;
    StubSurface s, other;
    // Each pass binds once and makes the surface current once.
    EXPECT_TRUE(p->render(&s));
    EXPECT_TRUE(p->renderBlended(&s));
    EXPECT_EQ(p->binds, 2);
    EXPECT_EQ(s.d_makeCurrentCalls, 2);
    // A group the surface does not belong to changes nothing. Releasing the surface's own group
    // clears it.
    p->release(other.getSharedContext());
    EXPECT_EQ(p->d_surface, &s);
    p->release(s.getSharedContext());
    EXPECT_EQ(p->d_surface, nullptr);
    // A null surface is refused.
    EXPECT_FALSE(p->render(nullptr));
    p->unref();
}

TEST(SurfaceMemory, ReleaseByGroupNeverTouchesARememberedSurfaceThatIsGone)
{
    // An export's surface drawn into, then deleted while the window it shared
    // a group with lives on; the group is released later.
    struct Bindable : IBindable {
    } bindable;
    auto* renderable = new IRenderable;
    StubSurface window;
    auto* file = new StubSurface;
    file->shareWith(&window);
    SharedContext* group = window.getSharedContext();
    ASSERT_EQ(file->getSharedContext(), group);
    EXPECT_TRUE(bindable.bind(file));
    EXPECT_TRUE(renderable->render(file));
    // The surface's last reference goes, so both objects now hold a pointer to a destroyed
    // surface. Releasing by group must clear them without using it.
    file->unref();
    bindable.release(group);
    renderable->release(group);
    EXPECT_EQ(bindable.d_surface, nullptr);
    EXPECT_EQ(renderable->d_surface, nullptr);
    renderable->unref();
}

}  // namespace
