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

// Counts the pixels of the rectangle of world (x0, y0)..(x1, y1) (pixel
// rows and columns inside it) that are near a colour.
int countNear(const Pixels& p, int x0, int y0, int x1, int y1, Rgb c, int tolerance = 3)
{
    int n = 0;
    for (int y = y0 + 60; y < y1 + 60; ++y)
        for (int x = x0 + 80; x < x1 + 80; ++x) n += near(p.at(x, y), c.r, c.g, c.b, tolerance) ? 1 : 0;
    return n;
}

TEST_F(ModelSceneGL, SelectedAndHiddenDisplays)
{
    // Left: selected and shown; middle: selected and hidden; right: hidden.
    GeomRecord a = GeomRecord().rect(-70, -20, -30, 20, 0, {1, 0, 0, 1});
    a.selected = true;
    GeomRecord b = GeomRecord().rect(-20, -20, 20, 20, 0, {1, 0, 0, 1});
    b.selected = true;
    b.shown = false;
    GeomRecord c = GeomRecord().rect(30, -20, 70, 20, 0, {1, 0, 0, 1});
    c.shown = false;
    addDisplay(kFirstDisplay, a);
    addDisplay(kFirstDisplay + 1, b);
    addDisplay(kFirstDisplay + 2, c);

    Pixels p = frame();
    // Inside, away from the 3-pixel outline: shown and selected is red under
    // a dense yellow hatch (one pixel in four); hidden and selected is the
    // background under a sparse one (one in eight); hidden alone is nothing.
    const int area = 30 * 30;
    const int hatchA = countNear(p, -65, -15, -35, 15, kYellow);
    EXPECT_NEAR(hatchA, area / 4, area / 20) << writePpm(p, "model_selected");
    EXPECT_EQ(hatchA + countNear(p, -65, -15, -35, 15, kRed), area) << writePpm(p, "model_selected");
    const int hatchB = countNear(p, -15, -15, 15, 15, kYellow);
    EXPECT_NEAR(hatchB, area / 8, area / 20) << writePpm(p, "model_hidden_selected");
    EXPECT_EQ(hatchB + countNear(p, -15, -15, 15, 15, kBackground), area) << writePpm(p, "model_hidden_selected");
    EXPECT_EQ(countNear(p, 30, -20, 70, 20, kBackground), 40 * 40) << writePpm(p, "model_hidden");
    // The outline round both selected ones.
    expectAt(p, -70, 0, kYellow, 3, "model_outline");
    expectAt(p, 19, 0, kYellow, 3, "model_outline_hidden");

    // Unselecting through the method table takes the hatch away.
    BatchBuilder u;
    u.call(kGeomKey, id(kFirstDisplay), 0).byte(0);
    u.call(kGeomKey, id(kFirstDisplay + 1), 0).byte(0);
    u.call(kGeomKey, id(kFirstDisplay + 2), 1).byte(1);
    ASSERT_EQ(run(u, 3), "");
    p = frame();
    EXPECT_EQ(countNear(p, -70, -20, -30, 20, kRed), 40 * 40) << writePpm(p, "model_unselected");
    EXPECT_EQ(countNear(p, -20, -20, 20, 20, kBackground), 40 * 40) << writePpm(p, "model_unselected");
    EXPECT_EQ(countNear(p, 30, -20, 70, 20, kRed), 40 * 40) << writePpm(p, "model_unselected");
}

TEST_F(ModelSceneGL, DisplaysOutsideTheViewAreCulledUntilTheCameraComes)
{
    addDisplay(kFirstDisplay, GeomRecord().rect(-10, -10, 10, 10, 0, {0, 1, 0, 1}));
    addDisplay(kFirstDisplay + 1, GeomRecord().rect(190, -10, 210, 10, 0, {1, 0, 0, 1}));
    // A renderable with bounds out there too.
    BatchBuilder b;
    b.create(kActorKey, id(20));
    actorFace(b, id(20), {0, 0, 1, 1}, rectCorners(190, 20, 210, 30, 0));
    b.call(kActorKey, id(20), 1);
    b.call(kModelSceneKey, id(kScene), 0).ids({id(20)});
    ASSERT_EQ(run(b, 4), "");

    Pixels p = frame();
    expectAt(p, 0, 0, kGreen, 2, "model_culled_home");
    const ModelScene& s = scene();
    EXPECT_EQ(s.renderablesInside().size() + s.renderablesCrossing().size(), 0u);
    const std::uint64_t selections = s.selectionCount();

    // Drawing again without a change selects nothing anew.
    frame();
    EXPECT_EQ(s.selectionCount(), selections);

    BatchBuilder m;
    lookFrom(m, 200, 0);
    ASSERT_EQ(run(m, 1), "");
    p = frame();
    EXPECT_EQ(s.selectionCount(), selections + 1);
    expectAt(p, 0, 0, kRed, 2, "model_culled_there");    // world (200, 0)
    expectAt(p, 0, 25, kBlue, 2, "model_culled_there");  // world (200, 25)
    expectAt(p, -75, 0, kBackground, 2, "model_culled_there");
    EXPECT_EQ(s.renderablesInside().size(), 1u);
}

TEST_F(ModelSceneGL, LightingOnAndOff)
{
    // Grey faces: one towards the viewer, one edge-on to the light.
    GeomRecord g = GeomRecord().rect(-60, -20, -20, 20, 0, {0.5f, 0.5f, 0.5f, 1});
    g.rect(20, -20, 60, 20, 0, {0.5f, 0.5f, 0.5f, 1});
    g.quads.back().normal = {1, 0, 0};
    addDisplay(kFirstDisplay, g);

    Pixels p = frame();
    expectAt(p, -40, 0, Rgb{127, 127, 127}, 2, "model_unlit");
    expectAt(p, 40, 0, Rgb{127, 127, 127}, 2, "model_unlit");

    // Lit from the viewer's side: full diffuse, plus the light's and the
    // scene's ambient (0.075 + 0.2); edge-on, ambient only.
    BatchBuilder on;
    drawProps(on, true);
    ASSERT_EQ(run(on, 1), "");
    p = frame();
    expectAt(p, -40, 0, Rgb{162, 162, 162}, 3, "model_lit");
    expectAt(p, 40, 0, Rgb{35, 35, 35}, 3, "model_lit");

    // A light at the eye, 50 above the origin: the facing corners at x = -60
    // and -20 see it at 0.620 and 0.870 of full strength; in between the
    // colour is their mean, with the scene's ambient and none of the light's.
    BatchBuilder eye;
    drawProps(eye, true, true);
    ASSERT_EQ(run(eye, 1), "");
    p = frame();
    expectAt(p, -40, 0, Rgb{120, 120, 120}, 3, "model_lit_at_eye");
}

TEST_F(ModelSceneGL, ModelTransformMovesAndCullsTheModel)
{
    addDisplay(kFirstDisplay, GeomRecord().rect(-60, -10, -40, 10, 0, {1, 0, 0, 1}));
    addDisplay(kFirstDisplay + 1, GeomRecord().rect(190, -10, 210, 10, 0, {0, 1, 0, 1}));
    Pixels p = frame();
    expectAt(p, -50, 0, kRed, 2, "model_untransformed");
    // Model to world by -200 in x: column-major for GL; the inverse, +200,
    // row-major for culling.
    const double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -200, 0, 0, 1};
    const double inv[16] = {1, 0, 0, 200, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    BatchBuilder b;
    sceneUpdate(b, id(kScene), id(kCam), id(kBack), id(kProps), t, inv);
    ASSERT_EQ(run(b, 1), "");
    p = frame();
    expectAt(p, 0, 0, kGreen, 2, "model_transformed");
    expectAt(p, -50, 0, kBackground, 2, "model_transformed");
}

TEST_F(ModelSceneGL, GenericActorElementsInTheirPasses)
{
    // The display's opaque red behind, its translucent blue in front.
    GeomRecord g = GeomRecord().rect(-70, -30, -10, 30, 0, {1, 0, 0, 1});
    g.rect(10, -30, 70, 30, 5, {0, 0, 1, 0.5f});
    addDisplay(kFirstDisplay, g);
    BatchBuilder b;
    b.create(kActorKey, id(20));
    // A translucent green face in front of the red: blended over it.
    actorFace(b, id(20), {0, 1, 0, 0.5f}, rectCorners(-50, -10, -30, 10, 10));
    // An opaque white face behind the blue: the blue blends over it.
    actorFace(b, id(20), {1, 1, 1, 1}, rectCorners(30, -10, 50, 10, -5));
    b.call(kModelSceneKey, id(kScene), 0).ids({id(20)});
    ASSERT_EQ(run(b, 4), "");
    Pixels p = frame();
    expectAt(p, -40, 0, Rgb{128, 127, 0}, 3, "model_actor_translucent");
    expectAt(p, 40, 0, Rgb{128, 128, 255}, 3, "model_actor_opaque");
    expectAt(p, 60, 20, Rgb{26, 26, 153}, 3, "model_actor_opaque");

    // Hidden, it draws in neither pass.
    BatchBuilder h;
    h.call(kActorKey, id(20), 3).byte(0);
    ASSERT_EQ(run(h, 1), "");
    p = frame();
    expectAt(p, -40, 0, kRed, 2, "model_actor_hidden");
    expectAt(p, 40, 0, Rgb{26, 26, 153}, 3, "model_actor_hidden");
}

TEST_F(ModelSceneGL, DeletedDisplaysStayDrawnWhileTheSceneHoldsThem)
{
    const std::string file = quarteredImage("model-scene-gl-del-" + std::to_string(d_base) + ".png");
    BatchBuilder m;
    m.create(kSurfaceKey, id(10));
    surfaceUpdate(m, id(10), {1, 1, 1, 1}, std::u16string(file.begin(), file.end()), 40, 40);
    ASSERT_EQ(run(m, 2), "");
    GeomRecord textured;
    textured.origin = {20, -50, 0};
    textured.rect(20, -50, 60, -10, 0, {}, id(10));
    textured.quads.back().hasColor = false;
    addDisplay(kFirstDisplay, textured);
    addDisplay(kFirstDisplay + 1, GeomRecord().rect(-60, -40, 0, 20, 0, {1, 0, 0, 1}));
    frame();

    BatchBuilder d;
    d.del(id(10)).del(id(kFirstDisplay)).del(id(kFirstDisplay + 1));
    ASSERT_EQ(run(d, 3), "");
    ImageManager::removeName(file);
    Pixels p = frame();
    expectAt(p, -50, -30, kRed, 2, "model_deleted");
    expectAt(p, 30, -40, kRed, 3, "model_deleted_texture");
    expectAt(p, 50, -20, kWhite, 3, "model_deleted_texture");

    // Cleared from the scene, they are gone.
    BatchBuilder c;
    c.call(kModelSceneKey, id(kScene), 4);
    ASSERT_EQ(run(c, 1), "");
    p = frame();
    expectAt(p, -50, -30, kBackground, 2, "model_cleared");
    expectAt(p, 50, -20, kBackground, 2, "model_cleared");
}

}  // namespace
