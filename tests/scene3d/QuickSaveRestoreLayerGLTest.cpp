// The quick save/restore layer on a real window: the layers below it are
// skipped while nothing changed, and its saved pixels stand in for them.
#include "PixelCheck.h"
#include "XTestWindow.h"

#include "scene3d/gl/GLExtensions.h"
#include "scene3d/surface/ConcreteRenderSurface.h"
#include "scene3d/surface/IFrameBuffer.h"
#include "scene3d/surface/RenderWindow.h"
#include "scene3d/view/ISceneLayout.h"
#include "scene3d/view/QuickSaveRestoreLayer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// The expensive layer below: clears to its colour and counts its frames.
class Fill : public Layer {
public:
    explicit Fill(float gray) : d_gray(gray) {}
    bool bind(RenderSurface* surface) override
    {
        if (!IBindable::bind(surface)) return false;
        ++d_binds;
        glClearColor(d_gray, d_gray / 2, 0, 1);
        glClearDepth(0.25);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return true;
    }
    float d_gray;
    int d_binds = 0;
};

// The overlay above: reads what the frame shows at one pixel, before the swap.
class Probe : public Layer {
public:
    bool bind(RenderSurface* surface) override
    {
        if (!IBindable::bind(surface)) return false;
        d_seen = readBack(10, 10, 1, 1);
        return true;
    }
    Pixels d_seen;
};

struct Stack {
    explicit Stack(QuickSaveRestoreLayer* layer, float gray = 1.0f) : fill(new Fill(gray))
    {
        layout->insertLayer(fill, 0, true);
        layout->insertLayer(layer, 1, true);
        layout->insertLayer(probe, 2, true);
    }
    ~Stack()
    {
        fill->unref();
        probe->unref();
        layout->unref();
    }
    ISceneLayout* layout = new ISceneLayout;
    Fill* fill;
    Probe* probe = new Probe;
};

class QuickSaveRestoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(d_x.ok()) << "no X display"; }
    RenderWindow* window(XTestWindow& x, ISceneLayout* layout)
    {
        auto* w = new RenderWindow;
        EXPECT_TRUE(w->createWindowContext(x.native(), nullptr));
        w->setSceneLayout(layout);
        w->setSize(x.width(), x.height());
        return w;
    }
    XTestWindow d_x{200, 150};
};

TEST_F(QuickSaveRestoreTest, WithoutRequestOrAlwaysNeverOpaque)
{
    auto* layer = new QuickSaveRestoreLayer;
    Stack stack(layer);
    RenderWindow* w = window(d_x, stack.layout);
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_FALSE(layer->isOpaque(w));
        ASSERT_TRUE(w->render());
        EXPECT_EQ(stack.fill->d_binds, frame);
    }
    EXPECT_EQ(w->colorBuffer()->getSavedSize(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
    w->unref();
    layer->unref();
}

TEST_F(QuickSaveRestoreTest, SavesAfterAResizeThenRestores)
{
    auto* layer = new QuickSaveRestoreLayer;
    layer->setAlwaysColor(true);
    layer->setAlwaysDepth(true);
    Stack stack(layer);
    RenderWindow* w = window(d_x, stack.layout);

    ASSERT_TRUE(w->render());  // stale: drawn and saved
    EXPECT_EQ(stack.fill->d_binds, 1);
    EXPECT_TRUE(near(stack.probe->d_seen.at(0, 0), 255, 127, 0, 2));

    // Nothing changed: the fill is skipped and its pixels come back.
    EXPECT_TRUE(layer->isOpaque(w));
    glClearColor(0, 0, 1, 1);  // would show if nothing were restored
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(w->render());
    EXPECT_EQ(stack.fill->d_binds, 1);
    EXPECT_TRUE(near(stack.probe->d_seen.at(0, 0), 255, 127, 0, 2));

    // A new size is stale again.
    w->setSize(180, 140);
    EXPECT_FALSE(layer->isOpaque(w));
    ASSERT_TRUE(w->render());
    EXPECT_EQ(stack.fill->d_binds, 2);
    ASSERT_TRUE(w->render());
    EXPECT_EQ(stack.fill->d_binds, 2);

    // Without packed depth-stencil the depth buffer saves nothing and stays
    // stale; the colour buffer still works.
    if (!w->getExtensions()->hasGLExtension("GL_NV_packed_depth_stencil") &&
        !w->getExtensions()->hasGLExtension("GL_EXT_packed_depth_stencil")) {
        EXPECT_EQ(w->depthBuffer()->getSavedSize(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
    }

    // Disabling colour drops the saved pixels at once.
    layer->setColorEnabled(false);
    EXPECT_EQ(w->colorBuffer()->getSavedSize(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
    w->unref();
    layer->unref();
}

TEST_F(QuickSaveRestoreTest, RequestsLastOneFrame)
{
    auto* layer = new QuickSaveRestoreLayer;
    Stack stack(layer);
    RenderWindow* w = window(d_x, stack.layout);
    layer->requestColor();
    EXPECT_TRUE(layer->isColorRequested());
    ASSERT_TRUE(w->render());  // saves
    EXPECT_FALSE(layer->isColorRequested());
    EXPECT_FALSE(layer->isOpaque(w));  // no request now
    layer->requestColor();
    EXPECT_TRUE(layer->isOpaque(w));
    ASSERT_TRUE(w->render());
    EXPECT_EQ(stack.fill->d_binds, 1);

    // A disabled kind takes no request.
    layer->setColorEnabled(false);
    layer->requestColor();
    layer->requestDepth();
    EXPECT_FALSE(layer->isColorRequested());
    EXPECT_TRUE(layer->isDepthRequested());
    w->unref();
    layer->unref();
}

TEST_F(QuickSaveRestoreTest, SharedBetweenTwoWindowsAlwaysStale)
{
    XTestWindow other(200, 150);
    auto* layer = new QuickSaveRestoreLayer;
    layer->setAlwaysColor(true);
    Stack a(layer, 1.0f), b(layer, 0.5f);
    RenderWindow* wa = window(d_x, a.layout);
    RenderWindow* wb = window(other, b.layout);
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_TRUE(wa->render());
        ASSERT_TRUE(wb->render());
        EXPECT_EQ(a.fill->d_binds, frame);
        EXPECT_EQ(b.fill->d_binds, frame);
    }
    EXPECT_TRUE(near(b.probe->d_seen.at(0, 0), 127, 63, 0, 2));
    wa->unref();
    wb->unref();
    layer->unref();
}

}  // namespace
