// Picking agrees with drawing: a model scene of overlapping, sloping and
// crossing quads is drawn on real GL (Xvfb, Mesa) under a tilted
// orthographic and a tilted perspective camera, and at pixels well inside
// one colour the first hit of a ray through the pixel's centre is the
// display drawn there (none over the background).
#include "MvRecords.h"
#include "PixelCheck.h"
#include "XTestWindow.h"

#include "mv/GeomDisplay.h"
#include "mv/ModelScene.h"
#include "mv/Object3DPicker.h"
#include "scene3d/surface/RenderWindow.h"
#include "scene3d/view/OrthoCamera.h"
#include "scene3d/view/PerspectiveCamera.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kW = 160;
constexpr int kH = 120;

enum Obj : std::uint32_t { kScene, kBack, kProps, kFirstDisplay };

struct Colour {
    const char* name;
    std::array<float, 4> rgba;
};
const Colour kColours[] = {
    {"red", {1, 0, 0, 1}}, {"green", {0, 1, 0, 1}}, {"blue", {0, 0, 1, 1}}, {"yellow", {1, 1, 0, 1}}};

class PickerGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerMvKeys(); }

    void SetUp() override
    {
        static std::uint32_t next = 95000;
        d_base = next;
        next += 100;
        ASSERT_TRUE(d_x.ok()) << "no X display";
        ASSERT_TRUE(d_window.createWindowContext(d_x.native(), nullptr));
        d_window.setSize(kW, kH);

        BatchBuilder b;
        b.create(kModelSceneKey, id(kScene)).create(kBackgroundKey, id(kBack)).create(kDrawPropsKey, id(kProps));
        b.update(id(kBack)).byte(1).byte(1).byte(1);
        f32s(b, {0.2f, 0.2f, 0.2f, 1.0f});
        b.f64(1.0).i32(0);
        b.update(id(kProps)).byte(0).byte(0).byte(0).byte(0).byte(1);  // unlit
        sceneUpdate(b, id(kScene), 0, id(kBack), id(kProps));          // the camera comes later
        ASSERT_EQ(run(b, 6), "");
        scene().setViewport(Viewport(0, 0, kW, kH));
        d_picker.setScene(&scene());
    }

    void TearDown() override
    {
        d_picker.setScene(nullptr);
        for (std::uint32_t n = 0; n < 20; ++n) NativeManager::deleteObject(id(n));
    }

    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    ModelScene& scene() const
    {
        return *TransferStream::castObject<ModelScene>(NativeManager::lookupObject(id(kScene)));
    }

    void addQuad(std::uint32_t n, const std::vector<Point3>& corners, std::array<float, 4> rgba)
    {
        GeomRecord g;
        PrimRecord p;
        p.rgba = rgba;
        p.verts = corners;
        g.quads.push_back(p);
        BatchBuilder b;
        b.create(kGeomKey, id(n));
        geomUpdate(b, id(n), g);
        b.call(kModelSceneKey, id(kScene), 2).ids({id(n)});
        ASSERT_EQ(run(b, 3), "");
    }

    Pixels frame()
    {
        EXPECT_TRUE(d_window.makeCurrent());
        glViewport(0, 0, kW, kH);
        glDisable(GL_SCISSOR_TEST);
        EXPECT_TRUE(scene().bind(&d_window));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readBack(0, 0, kW, kH);
    }

    // The display of the first hit through the centre of pixel (x, y), or 0.
    std::uint32_t firstHit(int x, int y)
    {
        Camera& camera = *scene().getCamera();
        const double w0[3] = {x + 0.5, y + 0.5, 0}, w1[3] = {x + 0.5, y + 0.5, 1};
        double start[3], end[3];
        camera.windowToWorld(start, w0);
        camera.windowToWorld(end, w1);
        std::vector<Object3DPicker::RayHit> hits;
        EXPECT_EQ(d_picker.pickRay(start, end, 0, hits), Object3DPicker::Refusal::kNone);
        if (hits.empty()) return 0;
        EXPECT_EQ(hits[0].kind, Object3DPicker::kFace);
        return dynamic_cast<INativeObject*>(hits[0].object)->d_objectId;
    }

    // Declared so that the scene goes (in TearDown) while the context lives.
    XTestWindow d_x{kW, kH};
    RenderWindow d_window;
    std::uint32_t d_base = 0;
    Object3DPicker d_picker;
};

// The colour index of a pixel, -1 for the background, -2 for anything else.
int colourOf(const std::uint8_t* p)
{
    for (int i = 0; i < 4; ++i) {
        const auto& c = kColours[i].rgba;
        if (near(p, int(c[0] * 255), int(c[1] * 255), int(c[2] * 255), 3)) return i;
    }
    return near(p, 51, 51, 51, 3) ? -1 : -2;
}

TEST_F(PickerGL, FirstRayHitIsWhatIsDrawnAtThePixel)
{
    // Flat quads at three heights overlapping each other, and a sloping one
    // that cuts through them.
    addQuad(kFirstDisplay, {{-30, -20, 0}, {10, -20, 0}, {10, 20, 0}, {-30, 20, 0}}, kColours[0].rgba);
    addQuad(kFirstDisplay + 1, {{-10, -30, 8}, {30, -30, 8}, {30, 10, 8}, {-10, 10, 8}}, kColours[1].rgba);
    addQuad(kFirstDisplay + 2, {{-20, 0, 12}, {20, 0, 12}, {20, 40, 12}, {-20, 40, 12}}, kColours[2].rgba);
    addQuad(kFirstDisplay + 3, {{-35, -35, -12}, {35, -35, -12}, {35, 35, 14}, {-35, 35, 14}}, kColours[3].rgba);

    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        Camera* camera;
        if (perspective) {
            auto* p = new PerspectiveCamera;
            p->setFieldOfView(M_PI / 3);
            camera = p;
        } else {
            auto* o = new OrthoCamera;
            o->setViewHeight(110);
            camera = o;
        }
        // From above, south and a little east; up perpendicular to the view.
        const double eye[3] = {20, -60, 70}, target[3] = {0, 0, 0};
        const double f[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
        const double right[3] = {f[1], -f[0], 0};  // f x z
        double up[3] = {right[1] * f[2] - right[2] * f[1], right[2] * f[0] - right[0] * f[2],
                        right[0] * f[1] - right[1] * f[0]};
        const double len = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
        for (double& u : up) u /= len;
        camera->setEye(eye);
        camera->setTarget(target);
        camera->setUp(up);
        camera->setNear(20);
        camera->setFar(200);
        scene().setCamera(camera);
        camera->unref();

        const Pixels p = frame();
        std::map<int, int> checked;
        int mismatches = 0;
        for (int y = 1; y < kH - 1; y += 2)
            for (int x = 1; x < kW - 1; x += 2) {
                // Only pixels with their eight neighbours of the same colour:
                // on a border the rasteriser and the exact test may differ.
                const int c = colourOf(p.at(x, y));
                bool uniform = c != -2;
                for (int dy = -1; dy <= 1 && uniform; ++dy)
                    for (int dx = -1; dx <= 1 && uniform; ++dx) uniform = colourOf(p.at(x + dx, y + dy)) == c;
                if (!uniform) continue;
                const std::uint32_t want = c < 0 ? 0 : id(kFirstDisplay + std::uint32_t(c));
                const std::uint32_t got = firstHit(x, y);
                ++checked[c];
                if (got != want && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " shows "
                                  << (c < 0 ? "the background" : kColours[c].name) << ", the pick says "
                                  << (got ? std::to_string(got - id(kFirstDisplay)) : std::string("nothing"))
                                  << "; see " << writePpm(p, "picker_gl");
            }
        EXPECT_EQ(mismatches, 0);
        // Every colour, and the background, was seen and checked at many pixels.
        for (int c = -1; c < 4; ++c) EXPECT_GE(checked[c], 20) << "colour " << c;
    }
}

}  // namespace
