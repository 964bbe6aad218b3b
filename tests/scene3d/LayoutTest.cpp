// Layers in a layout: insertion, moves, removal, references, layout of
// rectangles and hidden-layer removal; and viewport intersection.
#include "scene3d/view/ISceneLayout.h"
#include "scene3d/view/Layer.h"
#include "scene3d/surface/RenderSurface.h"

#include "support/StubSurface.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Records its draws in a shared log.
class NamedLayer : public Layer {
public:
    // The opaque flag is set on the inherited member; in HiddenLayerRemoval it decides which
    // layers below this one are skipped.
    NamedLayer(std::string name, std::vector<std::string>* log, bool opaque = false)
        : d_name(std::move(name)), d_log(log)
    {
        d_opaque = opaque;
    }
    // Logs the name before the base bind, so the log lists, in order, only the layers that were
    // actually bound.
    bool bind(RenderSurface* surface) override
    {
        d_log->push_back(d_name);
        return IBindable::bind(surface);
    }
    // Stores a fixed rectangle that PlacingLayout gives this layer in place of the whole surface.
    void place(const Viewport& v) { d_fixed = v; }
    std::string d_name;
    std::vector<std::string>* d_log;
    std::optional<Viewport> d_fixed;
};

// Gives layers that ask for it a fixed rectangle, the others the whole surface.
class PlacingLayout : public ISceneLayout {
public:
    // Layers with a stored rectangle get it as their viewport; all others go through the base
    // layout, which SetSizeLaysOutEveryLayer shows fills the whole size.
    void layoutLayer(Layer* layer) override
    {
        auto* named = dynamic_cast<NamedLayer*>(layer);
        if (named && named->d_fixed)
            layer->setViewport(*named->d_fixed);
        else
            ISceneLayout::layoutLayer(layer);
    }
};

std::vector<std::string> names(const ISceneLayout& layout)
{
    std::vector<std::string> out;
    // Every layer in these tests is a NamedLayer, so the cast is expected to succeed.
    for (Layer* l : layout.layers()) out.push_back(dynamic_cast<NamedLayer*>(l)->d_name);
    return out;
}

TEST(SceneLayout, InsertMoveAndRemoveKeepReferencesRight)
{
    std::vector<std::string> log;
    auto* layout = new ISceneLayout;
    auto* a = new NamedLayer("a", &log);
    auto* b = new NamedLayer("b", &log);
    auto* c = new NamedLayer("c", &log);
    layout->insertLayer(a, 0, false);
    // The third argument makes the layout listen to the layer (see listeners below); either way
    // the layout takes a reference, so b goes to 2.
    layout->insertLayer(b, 1, true);
    layout->insertLayer(c, 1, false);
    EXPECT_EQ(names(*layout), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(b->refCount(), 2);

    // Moving a listed layer keeps its count, even when the layout holds the only one.
    b->unref();
    // With the layout as the only owner, re-inserting a listed layer moves it without dropping its
    // reference, so b is never destroyed along the way.
    layout->insertLayer(b, 0, false);
    EXPECT_EQ(b->refCount(), 1);
    EXPECT_EQ(names(*layout), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(b->listeners().empty());  // moved without listening
    layout->insertLayer(b, 99, true);     // beyond the end appends
    EXPECT_EQ(names(*layout), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(b->listeners().size(), 1u);

    NamedLayer stranger("x", &log);
    // Removing a layer that is not listed returns false and changes nothing.
    EXPECT_FALSE(layout->removeLayer(&stranger));
    EXPECT_EQ(layout->layers().size(), 3u);
    EXPECT_TRUE(layout->removeLayer(a));
    EXPECT_EQ(a->refCount(), 1);  // the creator's only
    a->unref();
    c->unref();
    layout->unref();  // releases c and b
}

TEST(SceneLayout, LayerChangesReachTheSurfaceThroughTheLayout)
{
    std::vector<std::string> log;
    auto* layout = new ISceneLayout;
    auto* layer = new NamedLayer("a", &log);
    layout->insertLayer(layer, 0, true);
    layer->unref();
    StubSurface surface;
    surface.setSceneLayout(layout);
    // The surface keeps the layout alive after this unref.
    layout->unref();
    surface.clearModified();
    const std::uint32_t before = surface.stamp();
    // The layer was inserted with listening on, so its change reaches the surface through the
    // layout and raises the surface's stamp.
    layer->setVisible(false);
    EXPECT_TRUE(surface.isModified());
    EXPECT_GT(surface.stamp(), before);
}

TEST(SceneLayout, SetSizeLaysOutEveryLayer)
{
    std::vector<std::string> log;
    auto* layout = new PlacingLayout;
    auto* a = new NamedLayer("a", &log);
    layout->insertLayer(a, 0, false);
    a->unref();
    // Layer a has no fixed rectangle, so it gets the whole 640 x 480.
    layout->setSize(640, 480);
    EXPECT_EQ(a->getViewport(), Viewport(0, 0, 640, 480));
    layout->unref();
}

struct HiddenCase {
    const char* name;
    // Layers are listed bottom first: index i is inserted at position i, and the last one is drawn
    // on top.
    std::vector<std::pair<std::optional<Viewport>, bool>> layers;  // rectangle (whole when none), opaque
    std::vector<std::string> drawn;
};

TEST(SceneLayout, HiddenLayerRemoval)
{
    const Viewport inset(0, 0, 90, 90);
    // An opaque layer removes the layers below it whose rectangles lie inside its own; the log
    // shows which layers were still bound.
    const HiddenCase cases[] = {
        {"nothing opaque", {{{}, false}, {{}, false}, {inset, false}}, {"0", "1", "2"}},
        {"covering top hides all below", {{{}, false}, {inset, false}, {{}, true}}, {"2"}},
        {"covering middle hides only below it", {{{}, false}, {{}, true}, {inset, false}}, {"1", "2"}},
        {"opaque inset hides nothing larger", {{{}, false}, {inset, true}}, {"0", "1"}},
        {"opaque inset hides a smaller layer", {{Viewport(10, 10, 5, 5), false}, {inset, true}}, {"1"}},
        {"a hidden layer hides nothing", {{inset, false}, {{}, true}, {{}, true}}, {"2"}},
    };
    for (const HiddenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto* layout = new PlacingLayout;
        for (std::size_t i = 0; i < c.layers.size(); ++i) {
            auto* layer = new NamedLayer(std::to_string(i), &log, c.layers[i].second);
            if (c.layers[i].first) layer->place(*c.layers[i].first);
            layout->insertLayer(layer, i, false);
            layer->unref();
        }
        StubSurface surface;
        surface.setSize(1000, 600);
        surface.setSceneLayout(layout);
        layout->unref();
        // A frame must be prepared before the layout binds its layers to the surface.
        ASSERT_TRUE(surface.prepareFrame());
        EXPECT_TRUE(layout->bind(&surface));
        EXPECT_EQ(log, c.drawn);
    }
}

TEST(Viewport, Intersect)
{
    struct Case {
        Viewport a, b;
        std::optional<Viewport> expected;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, Viewport(5, 5, 5, 5)},
        {{0, 0, 10, 10}, {9, 0, 10, 10}, Viewport(9, 0, 1, 10)},  // one shared column
        {{0, 0, 10, 10}, {10, 0, 10, 10}, std::nullopt},          // touching, no shared pixel
        {{0, 0, 1, 1}, {0, 0, 1, 1}, Viewport(0, 0, 1, 1)},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, Viewport(2, 3, 4, 5)},
        {{0, 0, 0, 10}, {0, 0, 10, 10}, std::nullopt},  // empty
        {{-5, -5, 10, 10}, {0, 0, 10, 10}, Viewport(0, 0, 5, 5)},
        {{2147483000, 0, 647, 1}, {2147483000, 0, 10, 1}, Viewport(2147483000, 0, 10, 1)},
    };
    for (const Case& c : cases) {
        // intersect returns nothing when the rectangles share no pixel. The last case's edge,
        // 2147483000 + 647, is exactly the largest 32-bit int.
        std::optional<Viewport> r = Viewport::intersect(c.a, c.b);
        EXPECT_EQ(r.has_value(), c.expected.has_value()) << c.a.d_x << "," << c.b.d_x;
        if (r && c.expected) {
            EXPECT_EQ(*r, *c.expected);
        }
        // Swapping the arguments must not change whether an intersection exists.
        std::optional<Viewport> swapped = Viewport::intersect(c.b, c.a);
        EXPECT_EQ(swapped.has_value(), r.has_value());
    }
}

}  // namespace
