// A model scene on real GL when GL fails under it: buffer objects that cannot
// be allocated (an injected failure), a window destroyed between frames or in
// the middle of one, a context the server refuses. Each ends in a clear
// failure or a skipped frame; nothing crashes, and what can still be drawn is
// drawn right.
#include "MvRecords.h"
#include "PixelCheck.h"
#include "XTestWindow.h"

#include "mv/ModelScene.h"
#include "platform/Platform.h"
#include "scene3d/prim/VertexBufferResource.h"
#include "scene3d/surface/RenderBuffer.h"
#include "scene3d/surface/RenderWindow.h"
#include "scene3d/view/ISceneLayout.h"
#include "scene3d/view/Layer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kBase = 96000;
enum : std::uint32_t { kScene, kCam, kBack, kProps, kFirstDisplay };
constexpr unsigned kSize = 96;

// A layer above the scene that reads each frame back before the swap, and
// may run a step in the middle of the frame.
struct Probe : Layer {
    bool bind(RenderSurface* surface) override
    {
        if (!IBindable::bind(surface)) return false;
        if (d_during) d_during();
        d_seen = readBack(0, 0, kSize, kSize);
        return true;
    }
    std::function<void()> d_during;
    Pixels d_seen;
};

class DegradedGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerMvKeys(); }

    void SetUp() override
    {
        ASSERT_TRUE(d_x.ok()) << "no X display";
        d_previousBox =
            platform::setMessageBoxHook([this](const std::string& title, const std::string& text,
                                               platform::MessageIcon) { d_boxes.push_back(title + ": " + text); });
        // Nine unlit squares, 2 units wide on a 3-unit pitch, under an
        // orthographic top view.
        BatchBuilder b;
        b.create(kModelSceneKey, kBase + kScene).create(kOrthoKey, kBase + kCam);
        b.create(kBackgroundKey, kBase + kBack).create(kDrawPropsKey, kBase + kProps);
        b.update(kBase + kBack).byte(1).byte(1).byte(1);
        f32s(b, {0.1f, 0.1f, 0.15f, 1.0f});
        b.f64(1.0).i32(0);
        b.update(kBase + kCam).f64s({0, 0, 50, 0, 0, 0, 0, 1, 0, 10, 90, 1, 0, 0, 10});  // 10 units tall
        b.update(kBase + kProps).byte(0).byte(0).byte(0).byte(0).byte(1);
        sceneUpdate(b, kBase + kScene, kBase + kCam, kBase + kBack, kBase + kProps);
        ASSERT_EQ(run(b, 8), "");
        BatchBuilder add;
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                GeomRecord g;
                g.rect(-4 + 3 * i, -4 + 3 * j, -2 + 3 * i, -2 + 3 * j, 0,
                       {0.3f * float(i + 1), 0.3f * float(j + 1), 0.5f, 1});
                const std::uint32_t id = kBase + kFirstDisplay + std::uint32_t(ids.size());
                BatchBuilder d;
                d.create(kGeomKey, id);
                geomUpdate(d, id, g);
                ASSERT_EQ(run(d, 2), "");
                ids.push_back(id);
            }
        add.call(kModelSceneKey, kBase + kScene, 2).u32(std::uint32_t(ids.size()));
        for (std::uint32_t id : ids) add.u32(id);
        ASSERT_EQ(run(add, 1), "");
        d_layout->insertLayer(&scene(), 0, true);
        d_layout->insertLayer(d_probe, 1, true);
    }

    void TearDown() override
    {
        VertexBufferResource::simulateOutOfMemory(false);
        d_layout->unref();
        d_probe->unref();
        for (std::uint32_t n = 0; n < kFirstDisplay + 9; ++n) NativeManager::deleteObject(kBase + n);
        platform::setMessageBoxHook(d_previousBox);
    }

    ModelScene& scene() const
    {
        return *TransferStream::castObject<ModelScene>(NativeManager::lookupObject(kBase + kScene));
    }

    // A window surface on `x` showing the layout, or null (with a failure).
    RenderWindow* openWindow(XTestWindow& x)
    {
        auto* window = new RenderWindow;
        if (!window->createWindowContext(x.native(), nullptr)) {
            window->unref();
            ADD_FAILURE() << "no context";
            return nullptr;
        }
        window->setSize(kSize, kSize);
        window->setSceneLayout(d_layout);
        return window;
    }

    // Whether an export of the layout through `window` succeeds.
    bool exportThrough(RenderWindow* window)
    {
        auto* buffer = new RenderBuffer(window);
        buffer->setSceneLayout(d_layout);
        buffer->setSize(kSize, kSize);
        const bool ok = buffer->render();
        buffer->setSceneLayout(nullptr);
        buffer->unref();
        return ok;
    }

    // What the scene looks like when nothing fails.
    Pixels reference()
    {
        XTestWindow x(kSize, kSize);
        RenderWindow* window = openWindow(x);
        if (!window) return {};
        EXPECT_TRUE(window->render());
        window->setSceneLayout(nullptr);
        window->unref();
        return d_probe->d_seen;
    }

    XTestWindow d_x{kSize, kSize};
    ISceneLayout* d_layout = new ISceneLayout;
    Probe* d_probe = new Probe;
    std::vector<std::string> d_boxes;
    platform::MessageBoxHook d_previousBox;
};

// Squares at the centre of each cell, and the background between them.
void expectScene(const Pixels& seen, const char* name)
{
    ASSERT_EQ(seen.rgba.size(), std::size_t(kSize) * kSize * 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int size = int(kSize), x = size / 2 + (i - 1) * size * 3 / 10, y = size / 2 + (j - 1) * size * 3 / 10;
            EXPECT_TRUE(near(seen.at(x, y), int(76.5 * (i + 1)), int(76.5 * (j + 1)), 128, 3))
                << name << " square " << i << "," << j << ": " << writePpm(seen, name);
        }
    EXPECT_TRUE(near(seen.at(2, 2), 26, 26, 38, 3)) << writePpm(seen, name);
}

TEST_F(DegradedGL, BufferObjectsThatCannotBeAllocatedLeaveTheFrameRight)
{
    const Pixels expected = reference();
    expectScene(expected, "degraded_reference");

    // Every buffer object allocation fails from the first frame on: the scene
    // draws without them, the same picture.
    VertexBufferResource::simulateOutOfMemory(true);
    const std::uint64_t refusedBefore = VertexBufferResource::simulatedFailures();
    RenderWindow* window = openWindow(d_x);
    ASSERT_NE(window, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(window->render());
        EXPECT_TRUE(d_probe->d_seen.rgba == expected.rgba) << writePpm(d_probe->d_seen, "degraded_no_buffers");
    }
    EXPECT_GT(VertexBufferResource::simulatedFailures(), refusedBefore);  // the scene did ask for buffers
    // An export of the same view, tile by tile, is right too.
    auto* buffer = new RenderBuffer(window);
    buffer->setSceneLayout(d_layout);
    buffer->setSize(kSize, kSize);
    EXPECT_TRUE(buffer->render());
    ASSERT_NE(buffer->pixels(), nullptr);
    for (unsigned y = 0; y < kSize; y += 7)
        for (unsigned x = 0; x < kSize; x += 7) {
            const std::uint8_t* rgb = buffer->pixels() + y * buffer->stride() + 3 * x;
            ASSERT_TRUE(near(expected.at(int(x), int(y)), rgb[0], rgb[1], rgb[2], 0)) << "export at " << x << "," << y;
        }
    buffer->setSceneLayout(nullptr);
    buffer->unref();

    // Memory comes back: the next change uploads into buffer objects again.
    VertexBufferResource::simulateOutOfMemory(false);
    GeomRecord g;
    g.rect(-4, -4, -2, -2, 0, {0.3f, 0.3f, 0.5f, 1});
    BatchBuilder again;
    geomUpdate(again, kBase + kFirstDisplay, g);
    ASSERT_EQ(run(again, 1), "");
    ASSERT_TRUE(window->render());
    EXPECT_TRUE(d_probe->d_seen.rgba == expected.rgba) << writePpm(d_probe->d_seen, "degraded_buffers_back");
    window->setSceneLayout(nullptr);
    window->unref();
}

TEST_F(DegradedGL, WindowDestroyedBetweenFramesSkipsTheFrame)
{
    RenderWindow* window = openWindow(d_x);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->render());
    expectScene(d_probe->d_seen, "degraded_before_destroy");
    const std::uint32_t frames = window->frameNumber();

    d_x.destroy();
    d_probe->d_seen = Pixels();
    EXPECT_FALSE(window->render());
    EXPECT_FALSE(window->render());
    EXPECT_EQ(window->frameNumber(), frames);   // no frame was counted
    EXPECT_TRUE(d_probe->d_seen.rgba.empty());  // and nothing was drawn
    EXPECT_TRUE(window->freeResources());

    // The scene and its other windows carry on.
    expectScene(reference(), "degraded_after_destroy");
    window->setSceneLayout(nullptr);
    window->unref();
}

TEST_F(DegradedGL, WindowDestroyedDuringAFrame)
{
    RenderWindow* window = openWindow(d_x);
    ASSERT_NE(window, nullptr);
    // A second window shares the first one's lists and buffers.
    XTestWindow other(kSize, kSize);
    auto* sharing = new RenderWindow;
    ASSERT_TRUE(sharing->createWindowContext(other.native(), window));
    sharing->setSize(kSize, kSize);
    sharing->setSceneLayout(d_layout);
    ASSERT_TRUE(window->render());

    d_probe->d_during = [&] { d_x.destroy(); };
    EXPECT_FALSE(window->render());  // drawn into nothing: not shown, and said so
    d_probe->d_during = nullptr;
    EXPECT_FALSE(window->render());

    EXPECT_FALSE(exportThrough(window));  // fails cleanly

    // The window that lives draws the scene right, before and after the dead
    // one lets go of the group.
    ASSERT_TRUE(sharing->render());
    expectScene(d_probe->d_seen, "degraded_sharing_window");
    window->setSceneLayout(nullptr);
    window->unref();
    ASSERT_TRUE(sharing->render());
    expectScene(d_probe->d_seen, "degraded_sharing_window_alone");
    sharing->setSceneLayout(nullptr);
    sharing->unref();
}

// Runs where the server gives no context: one without GLX, or one that
// refuses indirect contexts (Xvfb by default) with LIBGL_ALWAYS_INDIRECT=1.
// VISTREL_EXPECTED_REFUSAL names the message the user is shown.
TEST_F(DegradedGL, ContextTheServerRefuses)
{
    const char* expected = std::getenv("VISTREL_EXPECTED_REFUSAL");
    if (!expected) GTEST_SKIP() << "runs on a server that refuses contexts (VISTREL_EXPECTED_REFUSAL)";
    auto* window = new RenderWindow;
    EXPECT_FALSE(window->createWindowContext(d_x.native(), nullptr));
    EXPECT_EQ(d_boxes, std::vector<std::string>{std::string("Error: ") + expected});
    EXPECT_FALSE(window->isValid());
    window->setSize(kSize, kSize);
    window->setSceneLayout(d_layout);
    EXPECT_FALSE(window->render());
    EXPECT_FALSE(exportThrough(window));
    window->setSceneLayout(nullptr);
    window->unref();
}

}  // namespace
