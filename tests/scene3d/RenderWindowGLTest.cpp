// Window surfaces on a real GL context (Xvfb, Mesa): context creation,
// sharing, group resources, extension probing and its fallbacks, frames,
// viewports, depth read-back and saved depth-stencil buffers.
#include "PixelCheck.h"
#include "XTestWindow.h"

#include "platform/Platform.h"
#include "scene3d/gl/GLExtensions.h"
#include "scene3d/view/ISceneLayout.h"
#include "scene3d/gl/ListResource.h"
#include "scene3d/surface/PackedDepthStencilBuffer.h"
#include "scene3d/surface/RenderWindow.h"
#include "scene3d/gl/SharedContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// True when MESA_EXTENSION_OVERRIDE holds "-" followed by the name, which is how this run hides an
// extension. False when the variable is unset. This is a substring search, so a longer hidden name
// that begins with this one also matches.
bool overridden(const char* extension)
{
    const char* env = std::getenv("MESA_EXTENSION_OVERRIDE");
    return env && std::strstr(env, (std::string("-") + extension).c_str()) != nullptr;
}

// Clears to a colour and a depth, then draws a quad at depth `d_quadDepth`
// (in window depth) over the left half when d_quad is set.
class PaintLayout : public ISceneLayout {
public:
    // Returns false at once if IBindable::bind fails. Otherwise it counts the frame and offers the
    // surface either *d_viewport or the full d_width x d_height area. If the viewport is refused
    // it stops with false, so nothing is cleared or drawn. Otherwise it clears colour, depth and
    // stencil, draws the quad if one is wanted, and runs d_beforeSwap after all drawing, so a test
    // can read or change the finished frame.
    bool bind(RenderSurface* surface) override
    {
        if (!IBindable::bind(surface)) return false;
        ++d_frames;
        d_viewportAccepted = surface->setViewport(d_viewport ? *d_viewport : Viewport(0, 0, d_width, d_height));
        if (!d_viewportAccepted) return false;
        glClearColor(d_color[0], d_color[1], d_color[2], 1);
        glClearDepth(d_clearDepth);
        glClearStencil(0);
        // glClear on the depth buffer obeys the depth write mask; if the mask were left off, the
        // clear would keep old depths.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (d_quad) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glEnable(GL_DEPTH_TEST);
            // GL_ALWAYS writes the quad's depth whatever value the clear left, so a quad behind
            // the clear depth still lands.
            glDepthFunc(GL_ALWAYS);
            glColor3f(1, 1, 1);
            // With identity matrices and the default depth range, window depth 0.25 gives z =
            // -0.5, and the viewport maps that back to 0.25.
            const float z = 2 * d_quadDepth - 1;  // window depth -> NDC
            glBegin(GL_QUADS);
            // x runs from -1 to 0 in NDC, the left half. In a 64-wide frame that is columns 0 to
            // 31.
            glVertex3f(-1, -1, z);
            glVertex3f(0, -1, z);
            glVertex3f(0, 1, z);
            glVertex3f(-1, 1, z);
            glEnd();
        }
        if (d_beforeSwap) d_beforeSwap(surface);
        return true;
    }

    // Read back as 8-bit, these are 51, 102 and 153 (0.2 * 255 = 51), the values
    // RenderDrawsTheLayoutAndCountsFrames checks.
    float d_color[3] = {0.2f, 0.4f, 0.6f};
    double d_clearDepth = 1.0;
    bool d_quad = false;
    float d_quadDepth = 0.25f;
    // Not owned: it points at a Viewport the test keeps alive. Null means the full layout size.
    const Viewport* d_viewport = nullptr;
    bool d_viewportAccepted = false;
    int d_frames = 0;
    std::function<void(RenderSurface*)> d_beforeSwap;
};

// Opens two 64x48 X test windows. SetUp stops the test when either failed, so tests can use
// native() without checks.
class GLWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(d_x1.ok()) << "no X display";
        ASSERT_TRUE(d_x2.ok());
    }
    XTestWindow d_x1{64, 48};
    XTestWindow d_x2{64, 48};
};

TEST_F(GLWindow, ContextCreationAndPixelFormat)
{
    RenderWindow w;
    // No context yet, so there is nothing to make current.
    EXPECT_FALSE(w.makeCurrent());
    ASSERT_TRUE(w.createWindowContext(d_x1.native(), nullptr));
    EXPECT_TRUE(w.isValid());
    EXPECT_TRUE(w.makeCurrent());
    EXPECT_TRUE(w.platformContext()->isCurrent());
    EXPECT_EQ(w.pixelFormat().depthBits, 24u);
    EXPECT_EQ(w.pixelFormat().stencilBits, 8u);
    EXPECT_GE(w.pixelFormat().colorBits, 24u);
    // Packed depth-stencil, where offered, picks the saving buffer.
    const bool packed = w.getExtensions()->hasGLExtension("GL_NV_packed_depth_stencil");
    // The depth buffer is the packed kind exactly when the context offers
    // GL_NV_packed_depth_stencil.
    EXPECT_EQ(dynamic_cast<PackedDepthStencilBuffer*>(w.depthBuffer()) != nullptr, packed);
    EXPECT_EQ(w.getSwapInterval(), 1);  // no swap control advertised by the server here
    // freeResources succeeds once. After that there is nothing to make current, and a second call
    // reports false.
    EXPECT_TRUE(w.freeResources());
    EXPECT_FALSE(w.makeCurrent());
    EXPECT_FALSE(w.freeResources());
}

TEST_F(GLWindow, ExtensionProbeFollowsWhatTheContextOffers)
{
    RenderWindow w;
    ASSERT_TRUE(w.createWindowContext(d_x1.native(), nullptr));
    GLExtensions* e = w.getExtensions();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->d_windowSystemString);
    EXPECT_TRUE(e->d_pbuffers);
    EXPECT_TRUE(e->d_pixelFormats);
    // The render-texture flag is expected off on this server.
    EXPECT_FALSE(e->d_renderTexture);
    // Each flag follows the context's own extension string (hiding one
    // always-on extension hides a few dozen with it), and a hidden one is off.
    const std::string all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // This is a substring search, so a name that begins a longer offered extension also counts as
    // offered.
    auto offered = [&](const char* name) { return all.find(name) != std::string::npos; };
    struct Flag {
        const char* name;
        bool value;
    } flags[] = {
        {"GL_ARB_vertex_buffer_object", e->d_vertexBufferObjects},
        {"GL_EXT_draw_range_elements", e->d_rangeElements},
        {"GL_ARB_texture_non_power_of_two", e->d_nonPowerOfTwo},
        {"GL_ARB_texture_compression", e->d_compressedTextures},
        {"GL_EXT_texture_compression_s3tc", e->d_s3tc},
        {"GL_ARB_multisample", e->d_multisample},
    };
    for (const Flag& f : flags) {
        EXPECT_EQ(f.value, offered(f.name)) << f.name;
        // In a run that hides the extension, the probe must report it off as well.
        if (overridden(f.name)) {
            EXPECT_FALSE(f.value) << f.name;
        }
    }
    // The flag and the loaded entry points must agree in both directions.
    EXPECT_EQ(e->d_vertexBufferObjects, e->glBindBufferARB != nullptr && e->glMapBufferARB != nullptr);
    EXPECT_EQ(e->d_compressedTextures, e->glCompressedTexImage2DARB != nullptr);
    EXPECT_TRUE(e->hasWindowSystemExtension("GLX_"));
    EXPECT_FALSE(e->hasGLExtension("GL_NO_such_extension"));
    EXPECT_TRUE(e->isStillCurrent());

    // Texture sizes follow the non-power-of-two flag.
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    // Without non-power-of-two support, 300 rounds up to the next power of two, 512. With it, 300
    // is kept.
    EXPECT_EQ(w.textureSize(300), e->d_nonPowerOfTwo ? 300u : 512u);
    // One past GL_MAX_TEXTURE_SIZE is clamped down to the maximum.
    EXPECT_EQ(w.textureSize(static_cast<std::uint32_t>(maximum) + 1), static_cast<std::uint32_t>(maximum));
    EXPECT_EQ(w.maxViewportDims().first, 16384u);
}

TEST_F(GLWindow, SharingGroupKeepsResourcesUntilItsLastSurfaceLeaves)
{
    auto* a = new RenderWindow;
    auto* b = new RenderWindow;
    ASSERT_TRUE(a->createWindowContext(d_x1.native(), nullptr));
    // Passing a makes b join a's SharedContext group, so both report the same group with two
    // surfaces.
    ASSERT_TRUE(b->createWindowContext(d_x2.native(), a));
    SharedContext* group = a->getSharedContext();
    ASSERT_EQ(b->getSharedContext(), group);
    EXPECT_EQ(group->surfaces().size(), 2u);

    // A texture made in one context is a texture in the other.
    ASSERT_TRUE(a->makeCurrent());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    ASSERT_TRUE(b->makeCurrent());
    // Texture names are shared across the group, so a name made current in a is valid in b.
    EXPECT_TRUE(glIsTexture(texture));

    ListResource list;
    ASSERT_TRUE(list.create(group));
    EXPECT_TRUE(group->hasResource(&list));
    const std::uint32_t id = list.d_listId;

    // An extra reference keeps the group object alive after both windows have let go, so it can
    // still be inspected.
    group->ref();  // watch the group past its surfaces
    a->unref();    // one member leaves: the list stays
    EXPECT_TRUE(group->hasResource(&list));
    ASSERT_TRUE(b->makeCurrent());
    EXPECT_TRUE(glIsList(id));

    // The last member leaves: the list is deleted while it can be made current.
    b->unref();
    // After the last member leaves, the list no longer exists, its context pointer is cleared, and
    // the group holds no resources.
    EXPECT_FALSE(list.exists());
    EXPECT_EQ(list.d_context, nullptr);
    EXPECT_EQ(group->resourceCount(), 0u);
    // Drops the extra reference taken above.
    group->unref();
}

TEST_F(GLWindow, FailureShowsTheMessageBox)
{
    std::vector<std::string> boxes;
    // Each message box is recorded as "title: text" instead of being shown. The previous hook is
    // kept and put back at the end.
    auto previous = platform::setMessageBoxHook([&](const std::string& title, const std::string& text,
                                                    platform::MessageIcon) { boxes.push_back(title + ": " + text); });
    RenderWindow w;
    platform::NativeWindow bogus = d_x1.native();
    bogus.window = 0x7FFFFFF;  // no such window
    EXPECT_FALSE(w.createWindowContext(bogus, nullptr));
    // A default NativeWindow has no display.
    platform::NativeWindow noDisplay;
    EXPECT_FALSE(w.createWindowContext(noDisplay, nullptr));
    platform::setMessageBoxHook(previous);
    // Both failures give the same message, once each.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: ChoosePixelFormat failed", "Error: ChoosePixelFormat failed"}));
    EXPECT_FALSE(w.isValid());
    // The failed window is not valid, so render refuses.
    EXPECT_FALSE(w.render());
}

TEST_F(GLWindow, RenderDrawsTheLayoutAndCountsFrames)
{
    auto* layout = new PaintLayout;
    RenderWindow w;
    EXPECT_FALSE(w.render());  // no context
    ASSERT_TRUE(w.createWindowContext(d_x1.native(), nullptr));
    EXPECT_FALSE(w.render());  // no layout
    w.setSceneLayout(layout);
    // setSceneLayout took its own reference, so the window is now the only holder. layout stays
    // usable while w lives.
    layout->unref();
    w.setSize(64, 48);
    Pixels seen;
    // Reads back from inside bind, after the clear, so the pixels are this frame's.
    layout->d_beforeSwap = [&](RenderSurface*) { seen = readBack(0, 0, 64, 48); };
    ASSERT_TRUE(w.render());
    EXPECT_EQ(w.frameNumber(), 1u);
    EXPECT_EQ(layout->d_width, 64u);  // the surface hands its size to the layout
    // 51, 102 and 153 are the default clear colour 0.2, 0.4, 0.6 times 255.
    EXPECT_TRUE(near(seen.at(10, 10), 51, 102, 153)) << writePpm(seen, "render_clear");
    ASSERT_TRUE(w.render());
    EXPECT_EQ(w.frameNumber(), 2u);
    EXPECT_FALSE(w.isInvalid());
}

TEST_F(GLWindow, ViewportOutsideTheFrameIsRefused)
{
    auto* layout = new PaintLayout;
    RenderWindow w;
    ASSERT_TRUE(w.createWindowContext(d_x1.native(), nullptr));
    w.setSceneLayout(layout);
    layout->unref();
    w.setSize(64, 48);
    Viewport outside(100, 100, 20, 20);
    layout->d_viewport = &outside;
    ASSERT_TRUE(w.makeCurrent());
    // A marker viewport shows that a refused setViewport leaves the GL state alone.
    glViewport(1, 2, 3, 4);
    // The result is ignored, because the layout's bind returns false once the viewport is refused.
    w.render();
    EXPECT_FALSE(layout->d_viewportAccepted);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(std::vector<GLint>(vp, vp + 4), (std::vector<GLint>{1, 2, 3, 4}));

    // A one-column overlap still draws its column.
    Viewport edge(63, 0, 10, 48);
    // Starts at column 63, the last of a 64-wide frame, so only one column overlaps.
    layout->d_viewport = &edge;
    // Renders with an explicit full-frame viewport.
    w.render(Viewport(0, 0, 64, 48));
    EXPECT_TRUE(layout->d_viewportAccepted);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // The scissor box is the overlap, clipped to x 63, width 1.
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{63, 0, 1, 48}));
    EXPECT_FALSE(w.setViewport(Viewport(0, 0, 10, 10)));  // outside a frame
}

TEST_F(GLWindow, ReadDepthInsideAndOutside)
{
    auto* layout = new PaintLayout;
    layout->d_clearDepth = 0.75;
    layout->d_quad = true;
    layout->d_quadDepth = 0.25f;
    RenderWindow w;
    ASSERT_TRUE(w.createWindowContext(d_x1.native(), nullptr));
    w.setSceneLayout(layout);
    layout->unref();
    w.setSize(64, 48);
    ASSERT_TRUE(w.render());
    // Column 48 lies in the right half, which the quad does not cover (it covers 0 to 31).
    EXPECT_NEAR(w.readDepth(48, 24), 0.75, 1e-6);  // cleared half
    EXPECT_NEAR(w.readDepth(10, 24), 0.25, 1e-6);  // quad half
    // x = 64 is one past the last column, and y = 48 below is one past the last row. Both are
    // outside and read as 1.0.
    EXPECT_EQ(w.readDepth(64, 0), 1.0f);
    EXPECT_EQ(w.readDepth(0, 48), 1.0f);
}

TEST_F(GLWindow, SavedDepthStencilComesBack)
{
    auto* layout = new PaintLayout;
    layout->d_clearDepth = 0.5;
    layout->d_quad = true;
    RenderWindow w;
    ASSERT_TRUE(w.createWindowContext(d_x1.native(), nullptr));
    w.setSceneLayout(layout);
    layout->unref();
    w.setSize(64, 48);
    // Null when the depth buffer is not the packed kind.
    auto* depth = dynamic_cast<PackedDepthStencilBuffer*>(w.depthBuffer());
    if (!w.getExtensions()->hasGLExtension("GL_NV_packed_depth_stencil")) {
        // Nothing can be saved: the plain buffer says so.
        ASSERT_EQ(depth, nullptr);
        EXPECT_FALSE(w.depthBuffer()->save());
        EXPECT_FALSE(w.depthBuffer()->restoreAll());
        return;
    }
    ASSERT_NE(depth, nullptr);
    // Saves inside bind, after the quad is drawn, so the copy holds 0.25 on the left and 0.5 on
    // the right.
    layout->d_beforeSwap = [&](RenderSurface*) { EXPECT_TRUE(depth->save()); };
    ASSERT_TRUE(w.render());
    // The saved copy covers the whole 64x48 window.
    EXPECT_EQ(depth->getSavedSize(), std::make_pair(64u, 48u));

    // Clear to 1, then restore: the saved depths are back.
    layout->d_beforeSwap = [&](RenderSurface*) {
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        EXPECT_TRUE(depth->restoreAll());
    };
    ASSERT_TRUE(w.render());
    // (10,10) is in the quad half, and (50,10) is in the half cleared to 0.5.
    EXPECT_NEAR(w.readDepth(10, 10), 0.25, 1e-6);
    EXPECT_NEAR(w.readDepth(50, 10), 0.5, 1e-6);

    // A sub-rectangle restores its own pixels, not the first rows of the copy.
    layout->d_beforeSwap = [&](RenderSurface*) {
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Restores only x 24 to 39 and y 20 to 27 from the saved copy.
        EXPECT_TRUE(depth->restore(24, 20, 16, 8));
    };
    ASSERT_TRUE(w.render());
    // (28,22) is inside the rectangle and left of column 32, so it gets the quad's 0.25. (36,22)
    // is right of it and gets 0.5.
    EXPECT_NEAR(w.readDepth(28, 22), 0.25, 1e-6);
    EXPECT_NEAR(w.readDepth(36, 22), 0.5, 1e-6);
    // (10,10) is outside the restored rectangle, so it keeps the 1.0 from the clear.
    EXPECT_EQ(w.readDepth(10, 10), 1.0f);
    // discard drops the copy. Its size becomes 0 x 0, and a later restore fails.
    depth->discard();
    EXPECT_EQ(depth->getSavedSize(), std::make_pair(0u, 0u));
    EXPECT_FALSE(depth->restoreAll());
}

// Frame numbers skip 0 when they wrap.
TEST(FrameNumber, WrapsToOne)
{
    // Exposes d_frameNumber and makes beginDrawing succeed with no context, so prepareFrame runs
    // without GL.
    struct Probe : RenderWindow {
        void setFrame(std::uint32_t n) { d_frameNumber = n; }
        bool beginDrawing() override { return true; }
    } p;
    // The largest uint32. The next frame number wraps to 0, which is skipped, giving 1.
    p.setFrame(0xFFFFFFFFu);
    EXPECT_TRUE(p.prepareFrame());
    EXPECT_EQ(p.frameNumber(), 1u);
}

}  // namespace
