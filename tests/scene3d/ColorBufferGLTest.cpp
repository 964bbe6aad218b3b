// The saved colour buffer of a window surface: saving copies the back
// buffer into tile textures, restoring draws back exactly the pixels saved,
// whatever GL state the caller left, and leaves that state as it was.
#include "TextureTestSupport.h"

#include "scene3d/surface/ColorBufferImage.h"
#include "scene3d/image/RasterImg.h"
#include "scene3d/image/Texture.h"
#include "scene3d/surface/TiledTextureColorBuffer.h"

#include <algorithm>
#include <string>

namespace {

using ColorBufferTest = WindowTest;

// A smooth gradient over the whole surface, so nearly every pixel differs,
// and a solid patch.
void paintPattern(std::uint8_t corner)
{
    // Scissor, texturing and blending are switched off so the quad reaches every pixel with only
    // its interpolated vertex colours. Depth test and lighting are not touched here, which is why
    // the restore test turns them off itself after each pass.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    // With smooth shading the four corner colours blend across the quad from (0, 0) to (400, 300),
    // so neighbouring pixels nearly always differ and a restore that is off by one pixel shows up
    // as wrong pixels.
    glBegin(GL_QUADS);
    // `corner` changes only the blue of the first vertex, so passes painted with 0 and with 128
    // save different contents.
    glColor3ub(255, 0, corner);
    glVertex2i(0, 0);
    glColor3ub(0, 255, 0);
    glVertex2i(400, 0);
    glColor3ub(0, 0, 255);
    glVertex2i(400, 300);
    glColor3ub(255, 255, 255);
    glVertex2i(0, 300);
    glEnd();
    // Drawn in the current colour over the gradient: a flat block from (30, 40) to (90, 70) in one
    // exact colour.
    glColor3ub(17, 99, 201);
    glRecti(30, 40, 90, 70);
}

// countWrong expects magenta outside the checked rectangle, so a restore that draws past its
// rectangle is counted. The scissor is off so the clear covers the whole buffer, not just the last
// scissor box.
void clearToMagenta()
{
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// How many pixels of `seen` inside (x, y, w, h) differ from `want` and how
// many outside are not magenta.
int countWrong(const Pixels& seen, const Pixels& want, int x, int y, int w, int h)
{
    // Tolerance 0 means an exact match. `want` is read at the same (px, py) as `seen`, so it must
    // be at least as large as `seen`.
    int wrong = 0;
    for (int py = 0; py < seen.height; ++py)
        for (int px = 0; px < seen.width; ++px) {
            // The rectangle is half-open, so x..x+w-1. With w or h of 0 nothing is inside and
            // every pixel must be magenta.
            const bool inside = px >= x && px < x + w && py >= y && py < y + h;
            const std::uint8_t* expected = want.at(px, py);
            if (inside ? !near(seen.at(px, py), expected[0], expected[1], expected[2], 0)
                       : !near(seen.at(px, py), 255, 0, 255, 0))
                ++wrong;
        }
    return wrong;
}

TiledTextureColorBuffer* tiledBuffer(ConcreteRenderSurface& surface)
{
    // Gives nullptr when the surface's colour buffer is of another class, so every test asserts on
    // it before use.
    return dynamic_cast<TiledTextureColorBuffer*>(surface.colorBuffer());
}

TEST_F(ColorBufferTest, RestoreGivesBackTheSavedPixelsWhateverTheState)
{
    TiledTextureColorBuffer* buffer = tiledBuffer(d_window);
    ASSERT_NE(buffer, nullptr);
    // Before any save the size is (0, 0) and restoreAll reports false.
    EXPECT_EQ(buffer->getSavedSize(), (std::pair<std::uint32_t, std::uint32_t>(0, 0)));
    EXPECT_FALSE(buffer->restoreAll()) << "nothing saved yet";

    // Both passes use one buffer object, so the second save must replace what the first one
    // stored.
    for (std::uint8_t corner : {0, 128}) {
        SCOPED_TRACE(int(corner));
        pixelProjection();
        paintPattern(corner);
        // The expected pixels are read from the framebuffer before save(), so the comparison does
        // not depend on how save() stores them.
        const Pixels saved = readBack(0, 0, kWidth, kHeight);
        ASSERT_TRUE(buffer->save());
        EXPECT_EQ(buffer->getSavedSize(), (std::pair<std::uint32_t, std::uint32_t>(kWidth, kHeight)));
        // Tile sizes are checked only where the window needs power-of-two textures. A size passes
        // when nextPowerOfTwo returns it unchanged.
        if (d_window.needsPowerOfTwo())
            for (Texture* tile : buffer->getRasterImg()->textures()) {
                const auto size = tile->textureSize();
                EXPECT_EQ(size.first, ResourceSharer::nextPowerOfTwo(size.first));
                EXPECT_EQ(size.second, ResourceSharer::nextPowerOfTwo(size.second));
            }

        // State that would spoil a plain textured draw, and that must survive it.
        clearToMagenta();
        // Depth is cleared to 0.25 and the depth test is set to GL_NEVER below, so a restore that
        // depth-tests draws nothing. The read of the centre pixel later checks that the restore
        // did not write depth.
        glClearDepth(0.25);
        glClear(GL_DEPTH_BUFFER_BIT);
        // A 20 by 20 viewport at (5, 5) and a 10 by 10 scissor would confine a plain draw to one
        // corner.
        glViewport(5, 5, 20, 20);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 10, 10);
        // Additive blending onto magenta would change every colour drawn.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_NEVER);
        // Lighting would replace the plain vertex colour.
        glEnable(GL_LIGHTING);
        glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
        // A -3..3 by -2..2 projection would misplace the tiles. It is read back and later compared
        // value for value to prove the restore put it back.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-3, 3, -2, 2, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        GLdouble projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);

        // The restore must draw exactly the saved pixels despite all of the state above, then
        // leave each value as it was before.
        ASSERT_TRUE(buffer->restoreAll());

        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 5);
        // Index 0 is the viewport's x and index 2 its width.
        EXPECT_EQ(viewport[2], 20);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        // Texturing was off when restoreAll was called, so it must still be off afterwards.
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLint matrixMode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        EXPECT_EQ(matrixMode, GL_MODELVIEW);
        GLdouble after[16];
        glGetDoublev(GL_PROJECTION_MATRIX, after);
        EXPECT_TRUE(std::equal(projection, projection + 16, after));
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        // Only the alpha of the current colour is checked.
        EXPECT_FLOAT_EQ(colour[3], 0.5f);
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        // The depth write mask was never changed, so it must still be on after the restore.
        EXPECT_TRUE(depthMask);

        // Depth test and lighting would affect the next pass's paintPattern, which turns off only
        // scissor, texturing and blending.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDepthFunc(GL_LESS);
        const Pixels restored = readBack(0, 0, kWidth, kHeight);
        // The whole surface is inside the rectangle here, so no pixel is expected to be magenta.
        const int wrong = countWrong(restored, saved, 0, 0, kWidth, kHeight);
        EXPECT_EQ(wrong, 0) << "see " << writePpm(restored, "colour_buffer_restored") << " and "
                            << writePpm(saved, "colour_buffer_saved");
        float depth = -1;
        // The centre pixel must still hold the 0.25 cleared before the restore.
        glReadPixels(200, 150, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_NEAR(depth, 0.25f, 1e-4) << "the depth buffer was written";
    }
}

TEST_F(ColorBufferTest, PartsRestoreOnlyTheirRectangle)
{
    TiledTextureColorBuffer* buffer = tiledBuffer(d_window);
    ASSERT_NE(buffer, nullptr);
    paintPattern(60);
    const Pixels saved = readBack(0, 0, kWidth, kHeight);
    ASSERT_TRUE(buffer->save());
    // (x, y, width, height) is what is asked of restore. The visible size is the part that was
    // saved, e.g. 350 + 100 runs past 400, so only 50 columns are drawn.
    struct Case {
        std::uint32_t x, y, width, height;
        int visibleWidth, visibleHeight;  // the part inside what was saved
    };
    const Case cases[] = {
        {100, 50, 120, 80, 120, 80},  {0, 0, 1, 1, 1, 1},
        {255, 127, 3, 3, 3, 3},        // across tile seams when tiles are powers of two
        {350, 250, 100, 100, 50, 50},  // cut at the saved edge
        {400, 0, 10, 10, 0, 0},        // outside: nothing to draw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Each case starts from magenta so pixels left by an earlier case are not counted.
        clearToMagenta();
        // restore returns true even when nothing lies inside the saved area, as in the case at x
        // 400.
        ASSERT_TRUE(buffer->restore(c.x, c.y, c.width, c.height));
        const Pixels seen = readBack(0, 0, kWidth, kHeight);
        EXPECT_EQ(
            countWrong(seen, saved, static_cast<int>(c.x), static_cast<int>(c.y), c.visibleWidth, c.visibleHeight), 0)
            << writePpm(seen, "colour_buffer_part");
    }
}

TEST_F(ColorBufferTest, DiscardAndResize)
{
    TiledTextureColorBuffer* buffer = tiledBuffer(d_window);
    ASSERT_NE(buffer, nullptr);
    paintPattern(0);
    ASSERT_TRUE(buffer->save());
    // discard drops the tiles and the size, after which restoreAll has nothing to draw.
    buffer->discard();
    EXPECT_EQ(buffer->getSavedSize(), (std::pair<std::uint32_t, std::uint32_t>(0, 0)));
    EXPECT_TRUE(buffer->getRasterImg()->textures().empty());
    // The context is made current again so that restoreAll's false comes from there being nothing
    // saved, not from there being no context.
    ASSERT_TRUE(d_window.makeCurrent());
    EXPECT_FALSE(buffer->restoreAll());

    // The saved size follows the surface.
    d_window.setSize(200, 100);
    pixelProjection();
    paintPattern(200);
    const Pixels saved = readBack(0, 0, kWidth, kHeight);
    ASSERT_TRUE(buffer->save());
    EXPECT_EQ(buffer->getSavedSize(), (std::pair<std::uint32_t, std::uint32_t>(200, 100)));
    EXPECT_EQ(buffer->getRasterImg()->size(), (std::pair<std::uint32_t, std::uint32_t>(200, 100)));
    // The window is back at full size before the restore, so only the saved 200 by 100 area at the
    // origin is drawn and the rest stays magenta.
    d_window.setSize(kWidth, kHeight);
    clearToMagenta();
    ASSERT_TRUE(buffer->restoreAll());
    const Pixels seen = readBack(0, 0, kWidth, kHeight);
    EXPECT_EQ(countWrong(seen, saved, 0, 0, 200, 100), 0) << writePpm(seen, "colour_buffer_resized");
}

TEST(ColorBuffer, NeedsAContext)
{
    // The window is never made current, so save and restoreAll both fail.
    RenderWindow window;
    TiledTextureColorBuffer* buffer = tiledBuffer(window);
    ASSERT_NE(buffer, nullptr);
    window.setSize(10, 10);
    EXPECT_FALSE(buffer->save());
    EXPECT_FALSE(buffer->restoreAll());

    // The image reports geometry from the surface size with no pixel data: a 10 by 10 RGBA image
    // has pitch 10 × 4 = 40 bytes, and with no bits, saving to a file fails.
    ColorBufferImage* image = buffer->colorBufferImage();
    EXPECT_EQ(image->getSize(), (std::pair<std::uint32_t, std::uint32_t>(10, 10)));
    EXPECT_EQ(image->getPitch(), 40u);
    EXPECT_EQ(image->getFormat(), IImage::kRGBA);
    EXPECT_EQ(image->getComponents(), 4u);
    EXPECT_EQ(image->getBits(), nullptr);
    EXPECT_FALSE(image->save(testing::TempDir() + "colour_buffer.png"));
}

}  // namespace
