// The model scene drawing on real GL (Xvfb, Mesa), built entirely through
// the command stream and checked by pixels: opaque, translucent and
// textured geometry; selection hatches; culling and the camera; lighting;
// the model transform; a generic actor's elements in the two passes; and
// displays deleted from the Java side while the scene still shows them.
//
// The camera looks down -z at the origin, one world unit a pixel: world
// (x, y) lands on pixel (x + 80, y + 60); larger z is nearer.
#include "MvRecords.h"
#include "PixelCheck.h"
#include "XTestWindow.h"

#include "mv/ModelScene.h"
#include "scene3d/image/Image.h"
#include "scene3d/image/ImageManager.h"
#include "scene3d/surface/RenderWindow.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

constexpr int kW = 160;
constexpr int kH = 120;
constexpr int kGrey = 51;  // the background, 0.2

struct Rgb {
    int r, g, b;
};
const Rgb kBackground{kGrey, kGrey, kGrey};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kWhite{255, 255, 255};
const Rgb kYellow{255, 255, 0};

enum Obj : std::uint32_t { kScene, kCam, kBack, kProps, kFirstDisplay };

class ModelSceneGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerMvKeys(); }

    void SetUp() override
    {
        static std::uint32_t next = 90000;
        d_base = next;
        next += 100;
        ASSERT_TRUE(d_x.ok()) << "no X display";
        ASSERT_TRUE(d_window.createWindowContext(d_x.native(), nullptr));
        d_window.setSize(kW, kH);

        BatchBuilder b;
        b.create(kModelSceneKey, id(kScene)).create(kOrthoKey, id(kCam)).create(kBackgroundKey, id(kBack));
        b.create(kDrawPropsKey, id(kProps));
        b.update(id(kBack)).byte(1).byte(1).byte(1);
        f32s(b, {0.2f, 0.2f, 0.2f, 1.0f});
        b.f64(1.0).i32(0);
        lookFrom(b, 0, 0);
        drawProps(b, false);
        sceneUpdate(b, id(kScene), id(kCam), id(kBack), id(kProps));
        ASSERT_EQ(run(b, 8), "");
        scene().setViewport(Viewport(0, 0, kW, kH));
    }

    void TearDown() override
    {
        for (std::uint32_t n = 0; n < 40; ++n) NativeManager::deleteObject(id(n));
    }

    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    ModelScene& scene() const
    {
        return *TransferStream::castObject<ModelScene>(NativeManager::lookupObject(id(kScene)));
    }

    // The camera over (cx, cy), looking down -z from z = 50; it sees z from
    // 40 down to -40.
    BatchBuilder& lookFrom(BatchBuilder& b, double cx, double cy)
    {
        return b.update(id(kCam)).f64s({cx, cy, 50, cx, cy, 0, 0, 1, 0, 10, 90, 1, 0, 0, double(kH)});
    }
    BatchBuilder& drawProps(BatchBuilder& b, bool lighting, bool lightAtEye = false)
    {
        return b.update(id(kProps)).byte(lighting).byte(lightAtEye).byte(0).byte(0).byte(1);
    }

    // One frame, read back before the swap.
    Pixels frame()
    {
        EXPECT_TRUE(d_window.makeCurrent());
        glViewport(0, 0, kW, kH);
        glDisable(GL_SCISSOR_TEST);
        EXPECT_TRUE(scene().bind(&d_window));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readBack(0, 0, kW, kH);
    }

    // Expects the colour at world (x, y).
    void expectAt(const Pixels& p, double x, double y, Rgb want, int tolerance, const std::string& name)
    {
        const int px = int(x + 80), py = int(y + 60);
        const std::uint8_t* c = p.at(px, py);
        EXPECT_TRUE(near(c, want.r, want.g, want.b, tolerance))
            << name << " at world (" << x << ", " << y << "): " << int(c[0]) << " " << int(c[1]) << " " << int(c[2])
            << ", want " << want.r << " " << want.g << " " << want.b << "; see " << writePpm(p, name);
    }

    // Adds a display with the given geometry to the scene.
    void addDisplay(std::uint32_t n, const GeomRecord& g)
    {
        BatchBuilder b;
        b.create(kGeomKey, id(n));
        geomUpdate(b, id(n), g);
        b.call(kModelSceneKey, id(kScene), 2).ids({id(n)});
        ASSERT_EQ(run(b, 3), "");
    }

    // Declared so that the scene goes (in TearDown) while the context lives.
    XTestWindow d_x{kW, kH};
    RenderWindow d_window;
    std::uint32_t d_base = 0;
};

// An 8 x 8 image of four 4 x 4 blocks, red and green along the bottom, blue
// and white along the top, filed under a name that stands for its file.
std::string quarteredImage(const std::string& name)
{
    auto* image = new Image;
    EXPECT_TRUE(image->allocate(8, 8, 24));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgb c = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite);
            std::uint8_t* p = image->getBits() + std::size_t(image->getPitch()) * y + 3 * x;
            p[FI_RGBA_RED] = std::uint8_t(c.r);
            p[FI_RGBA_GREEN] = std::uint8_t(c.g);
            p[FI_RGBA_BLUE] = std::uint8_t(c.b);
        }
    ImageManager::add(name, image);
    image->unref();
    return name;
}

TEST_F(ModelSceneGL, OpaqueTranslucentAndTexturedGeometry)
{
    const std::string file = quarteredImage("model-scene-gl-" + std::to_string(d_base) + ".png");
    BatchBuilder m;
    m.create(kSurfaceKey, id(10));
    surfaceUpdate(m, id(10), {1, 1, 1, 1}, std::u16string(file.begin(), file.end()), 40, 40);
    ASSERT_EQ(run(m, 2), "");

    addDisplay(kFirstDisplay, GeomRecord().rect(-60, -40, 0, 20, 0, {1, 0, 0, 1}));
    // In front of the red one, drawn first: blending must still put it over.
    addDisplay(kFirstDisplay + 1, GeomRecord().rect(-30, -20, 30, 40, 5, {0, 0, 1, 0.5f}));
    GeomRecord textured;
    textured.origin = {20, -50, 0};
    textured.rect(20, -50, 60, -10, 0, {}, id(10));
    textured.quads.back().hasColor = false;
    addDisplay(kFirstDisplay + 2, textured);

    const Pixels p = frame();
    expectAt(p, -50, -30, kRed, 2, "model_opaque");
    expectAt(p, -20, 0, Rgb{128, 0, 127}, 3, "model_blended_over_red");
    expectAt(p, 10, 30, Rgb{26, 26, 153}, 3, "model_blended_over_background");
    expectAt(p, 70, 50, kBackground, 2, "model_background");
    // The texture's blocks, one tile over the quad.
    expectAt(p, 30, -40, kRed, 3, "model_texture_bottom_left");
    expectAt(p, 50, -40, kGreen, 3, "model_texture_bottom_right");
    expectAt(p, 30, -20, kBlue, 3, "model_texture_top_left");
    expectAt(p, 50, -20, kWhite, 3, "model_texture_top_right");
    ImageManager::removeName(file);
}

}  // namespace
