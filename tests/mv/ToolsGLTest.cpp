// The editing tools on real GL (Xvfb, Mesa), built through the command
// stream and checked by pixels: the cursor's crosshair, rubber band and
// snap mark; a point tool's label; the snapping grid's spacing and its
// axis tolerance; the origin lines; the image editor's points and
// measuring line.
//
// The window is 121 pixels square. The scene's camera looks down -z, one
// world unit a pixel unless a test says otherwise: world (x, y) lands on
// pixel (60 + x, 60 + y). Tool layers are drawn over a cleared window.
#include "DisplayRecords.h"
#include "PixelCheck.h"
#include "XTestWindow.h"

#include "mv/ImageEditorToolDisplay.h"
#include "mv/ModelScene.h"
#include "mv/SnapToGrid.h"
#include "mv/ToolLayer.h"
#include "scene3d/surface/RenderWindow.h"
#include "scene3d/view/Camera.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr int kSize = 121;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Rgb {
    int r, g, b;
};
const Rgb kBackground{51, 51, 51};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kYellow{255, 255, 0};
const Rgb kCyan{0, 255, 255};
const Rgb kMagenta{255, 0, 255};
const Rgb kEditor{204, 25, 76};  // 0.8, 0.1, 0.3

enum Obj : std::uint32_t { kScene, kCam, kBack, kProps, kText, kFirst };

class ToolsGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerDisplayKeys(); }

    void SetUp() override
    {
        static std::uint32_t next = 70000;
        d_base = next;
        next += 100;
        ASSERT_TRUE(d_x.ok()) << "no X display";
        ASSERT_TRUE(d_window.createWindowContext(d_x.native(), nullptr));
        d_window.setSize(kSize, kSize);

        BatchBuilder b;
        b.create(kModelSceneKey, id(kScene)).create(kOrthoKey, id(kCam)).create(kBackgroundKey, id(kBack));
        b.create(kDrawPropsKey, id(kProps)).create(kTextKey, id(kText));
        b.update(id(kBack)).byte(1).byte(1).byte(1);
        f32s(b, {0.2f, 0.2f, 0.2f, 1.0f});
        b.f64(1.0).i32(0);
        look(b, {0, 0, 50}, {0, 0, 0}, {0, 1, 0}, kSize);
        b.update(id(kProps)).byte(0).byte(0).byte(0).byte(0).byte(1);
        sceneUpdate(b, id(kScene), id(kCam), id(kBack), id(kProps));
        const std::string font(kFont);
        b.update(id(kText)).utf16(std::u16string(font.begin(), font.end()));
        f32s(b, {0, 0, 0, 1});
        b.u32(10).i32(0).i32(0).i32(0).i32(0).u32(id(kCam));
        ASSERT_EQ(run(b, 10), "");
        scene().setViewport(Viewport(0, 0, kSize, kSize));
    }

    void TearDown() override
    {
        for (std::uint32_t n = 0; n < 40; ++n) NativeManager::deleteObject(id(n));
    }

    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    template <class T> T& object(std::uint32_t n) const
    {
        return *TransferStream::castObject<T>(NativeManager::lookupObject(id(n)));
    }
    ModelScene& scene() const { return object<ModelScene>(kScene); }

    BatchBuilder& look(BatchBuilder& b, std::array<double, 3> eye, std::array<double, 3> target,
                       std::array<double, 3> up, double height)
    {
        return cameraUpdate(b, id(kCam), eye, target, up, 10, 90, height);
    }
    void lookFrom(std::array<double, 3> eye, std::array<double, 3> up, double height = kSize)
    {
        BatchBuilder b;
        look(b, eye, {0, 0, 0}, up, height);
        ASSERT_EQ(run(b, 1), "");
    }

    // The scene, or a layer over a cleared window; read back before the swap.
    Pixels drawScene()
    {
        EXPECT_TRUE(d_window.makeCurrent());
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_SCISSOR_TEST);
        EXPECT_TRUE(scene().bind(&d_window));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readBack(0, 0, kSize, kSize);
    }
    Pixels drawLayer(Layer& layer)
    {
        EXPECT_TRUE(d_window.makeCurrent());
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        EXPECT_TRUE(layer.bind(&d_window));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readBack(0, 0, kSize, kSize);
    }

    void expectPixel(const Pixels& p, int px, int py, Rgb want, int tolerance, const std::string& name)
    {
        const std::uint8_t* c = p.at(px, py);
        EXPECT_TRUE(near(c, want.r, want.g, want.b, tolerance))
            << name << " at pixel (" << px << ", " << py << "): " << int(c[0]) << " " << int(c[1]) << " " << int(c[2])
            << ", want " << want.r << " " << want.g << " " << want.b << "; see " << writePpm(p, name);
    }

    XTestWindow d_x{kSize, kSize};
    RenderWindow d_window;
    std::uint32_t d_base = 0;
};

// Pixels of the rectangle [x0, x1) x [y0, y1) that pass a test.
int count(const Pixels& p, int x0, int y0, int x1, int y1, const std::function<bool(const std::uint8_t*)>& test)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(p.at(x, y)) ? 1 : 0;
    return n;
}
std::function<bool(const std::uint8_t*)> is(Rgb c, int tolerance = 3)
{
    return [c, tolerance](const std::uint8_t* px) { return near(px, c.r, c.g, c.b, tolerance); };
}

// A cursor tool's record: cursor at pixel centre (40.5, 30.5), anchor at
// (90.5, 100.5); crosshair green, cursor red, snap mark blue.
void cursorRecord(BatchBuilder& b, bool crosshair, bool dragging, bool band, std::array<double, 3> world2)
{
    b.byte(1).f64s({90.5, 100.5, 0, 0, 40.5, 30.5, 1, 2, 3, world2[0], world2[1], world2[2]});
    f32s(b, {0, 1, 0, 1});
    f32s(b, {1, 0, 0, 1});
    f32s(b, {0, 0, 1, 1});
    b.byte(crosshair ? 1 : 0).byte(dragging ? 1 : 0).byte(band ? 1 : 0);
}

TEST_F(ToolsGL, CursorCrosshairRubberBandAndSnapMark)
{
    BatchBuilder b;
    b.create(kCursorToolKey, id(kFirst)).create(kToolLayerKey, id(kFirst + 1));
    b.update(id(kFirst + 1)).u32(id(kFirst));
    ASSERT_EQ(run(b, 3), "");
    ToolLayer& layer = object<ToolLayer>(kFirst + 1);

    struct Case {
        const char* name;
        bool crosshair, dragging, band;
        std::array<double, 3> world2;
        bool wantCrosshair, wantBand, wantMark;
    };
    const Case cases[] = {
        {"cursor_plain", false, false, false, {1, 2, 3}, false, false, false},
        {"cursor_crosshair", true, false, false, {1, 2, 3}, true, false, false},
        {"cursor_dragging_only", false, true, false, {1, 2, 3}, false, false, false},
        {"cursor_band_only", false, false, true, {1, 2, 3}, false, false, false},
        {"cursor_band", false, true, true, {1, 2, 3}, false, true, false},
        {"cursor_snapped", false, false, false, {1, 2, 4}, false, false, true},
        {"cursor_all", true, true, true, {0, 2, 3}, true, true, true},
    };
    for (const Case& c : cases) {
        BatchBuilder u;
        u.update(id(kFirst));
        cursorRecord(u, c.crosshair, c.dragging, c.band, c.world2);
        ASSERT_EQ(run(u, 1), "") << c.name;
        const Pixels p = drawLayer(layer);
        // The small cross, always.
        expectPixel(p, 40, 33, kRed, 2, c.name);
        expectPixel(p, 37, 30, kRed, 2, c.name);
        // The crosshair runs across the whole window.
        expectPixel(p, 40, 110, c.wantCrosshair ? kGreen : kBackground, 2, c.name);
        expectPixel(p, 110, 30, c.wantCrosshair ? kGreen : kBackground, 2, c.name);
        // The band's top and right edges, dashed.
        const int top = count(p, 50, 100, 86, 101, is(kRed));
        const int right = count(p, 90, 40, 91, 96, is(kRed));
        if (c.wantBand) {
            EXPECT_GT(top, 36 / 4) << c.name << "; see " << writePpm(p, c.name);
            EXPECT_LT(top, 36 * 3 / 4) << c.name << "; see " << writePpm(p, c.name);
            EXPECT_GT(right, 56 / 4) << c.name << "; see " << writePpm(p, c.name);
        } else {
            EXPECT_EQ(top + right, 0) << c.name << "; see " << writePpm(p, c.name);
        }
        // The snap mark: five pixels square round the cursor.
        expectPixel(p, 42, 32, c.wantMark ? kBlue : kBackground, 2, c.name);
    }
}

TEST_F(ToolsGL, PointToolLabelsItsPoint)
{
    // The label "X" at world (20, 20): pixel (80, 80), the text above and
    // to the right of it, in blue. (The snap mark at the cursor is blue too.)
    auto record = [&](BatchBuilder& b, std::uint32_t text) {
        b.update(id(kFirst));
        cursorRecord(b, false, false, false, {20, 20, 0});
        b.f64s({0, 0}).utf16(u"X").u32(id(kCam)).u32(text);
    };
    BatchBuilder b;
    b.create(kPointToolKey, id(kFirst)).create(kToolLayerKey, id(kFirst + 1));
    record(b, id(kText));
    b.update(id(kFirst + 1)).u32(id(kFirst));
    ASSERT_EQ(run(b, 4), "");
    ToolLayer& layer = object<ToolLayer>(kFirst + 1);
    auto bluish = [](const std::uint8_t* px) { return px[2] > 200 && px[0] < 60 && px[1] < 60; };

    Pixels p = drawLayer(layer);
    EXPECT_GT(count(p, 80, 80, 100, 100, bluish), 5) << writePpm(p, "point_tool_label");
    expectPixel(p, 40, 33, kRed, 2, "point_tool_label");

    // Without a text renderer: the cursor only.
    BatchBuilder none;
    record(none, 0);
    ASSERT_EQ(run(none, 1), "");
    p = drawLayer(layer);
    EXPECT_EQ(count(p, 60, 60, kSize, kSize, bluish), 0) << writePpm(p, "point_tool_unlabelled");
    expectPixel(p, 40, 33, kRed, 2, "point_tool_unlabelled");
}

// A snapping grid record: base spacing, yellow lines, cyan points.
void snapRecord(BatchBuilder& b, std::uint32_t id, double spacing, bool lines, bool points, std::uint32_t camera)
{
    b.update(id).f64(spacing);
    f32s(b, {1, 1, 0, 1});
    f32s(b, {0, 1, 1, 1});
    b.byte(lines ? 1 : 0).byte(points ? 1 : 0).u32(camera);
}

TEST_F(ToolsGL, SnapGridSpacingFollowsThePixelSize)
{
    BatchBuilder b;
    b.create(kSnapKey, id(kFirst));
    snapRecord(b, id(kFirst), 1, true, false, id(kCam));
    b.call(kModelSceneKey, id(kScene), 0).ids({id(kFirst)});
    ASSERT_EQ(run(b, 3), "");

    // 10 pixels span 3 units (36.3 units across 121 pixels): spacing 4,
    // lines at x = 0, 4, -4, 8 land on columns 60, 73, 47, 87; x = 1, 2, 3
    // (spacing 1) on 63, 67, 70. Row 55 is no line.
    lookFrom({0, 0, 50}, {0, 1, 0}, 36.3);
    Pixels p = drawScene();
    EXPECT_DOUBLE_EQ(object<Camera>(kCam).worldLengthOfPixels(10, 0), 3.0);
    for (int column : {60, 73, 47, 87}) expectPixel(p, column, 55, kYellow, 2, "snap_spacing_4");
    for (int column : {63, 67, 70}) expectPixel(p, column, 55, kBackground, 2, "snap_spacing_4");

    // 10 pixels span 0.5 units: spacing 1, every 20 pixels.
    lookFrom({0, 0, 50}, {0, 1, 0}, 6.05);
    p = drawScene();
    for (int column : {60, 80, 40}) expectPixel(p, column, 55, kYellow, 2, "snap_spacing_1");
    for (int column : {70, 50}) expectPixel(p, column, 55, kBackground, 2, "snap_spacing_1");

    // Points only: at the crossings.
    BatchBuilder pts;
    snapRecord(pts, id(kFirst), 1, false, true, id(kCam));
    ASSERT_EQ(run(pts, 1), "");
    p = drawScene();
    expectPixel(p, 60, 60, kCyan, 3, "snap_points");
    expectPixel(p, 80, 80, kCyan, 3, "snap_points");
    expectPixel(p, 70, 60, kBackground, 2, "snap_points");
    EXPECT_EQ(count(p, 0, 0, kSize, kSize, is(kYellow)), 0) << writePpm(p, "snap_points");
}

TEST_F(ToolsGL, SnapGridAndOriginOnlyAlongAnAxis)
{
    BatchBuilder b;
    b.create(kSnapKey, id(kFirst)).create(kOriginKey, id(kFirst + 1));
    snapRecord(b, id(kFirst), 4, true, false, id(kCam));
    b.update(id(kFirst + 1)).f64s({10, -20, 0});
    f32s(b, {1, 0, 1, 1});
    b.byte(1).u32(id(kCam));
    b.call(kModelSceneKey, id(kScene), 0).ids({id(kFirst), id(kFirst + 1)});
    ASSERT_EQ(run(b, 5), "");

    // Tilted from -z in the x-z plane: |cos| 0.995 is along z, 0.985 is not.
    struct Case {
        const char* name;
        double cosine;
        bool drawn;
    };
    const Case cases[] = {{"tools_along_z", 1.0, true}, {"tools_near_z", 0.995, true}, {"tools_off_z", 0.985, false}};
    for (const Case& c : cases) {
        const double sine = std::sqrt(1 - c.cosine * c.cosine);
        lookFrom({50 * sine, 0, 50 * c.cosine}, {0, 1, 0});
        const Pixels p = drawScene();
        const int grid = count(p, 0, 0, kSize, kSize, is(kYellow));
        const int origin = count(p, 0, 0, kSize, kSize, is(kMagenta));
        if (c.drawn) {
            EXPECT_GT(grid, kSize) << c.name << "; see " << writePpm(p, c.name);
            EXPECT_GT(origin, kSize) << c.name << "; see " << writePpm(p, c.name);
        } else {
            EXPECT_EQ(grid + origin, 0) << c.name << "; see " << writePpm(p, c.name);
        }
    }

    // Straight down -z: the origin's lines cross at (10, -20) and run out
    // of the window both ways.
    lookFrom({0, 0, 50}, {0, 1, 0});
    Pixels p = drawScene();
    for (const auto& [x, y] : {std::pair{70, 2}, {70, 118}, {2, 40}, {118, 40}})
        expectPixel(p, x, y, kMagenta, 2, "origin_along_z");
    expectPixel(p, 75, 45, kBackground, 2, "origin_along_z");

    // Along -x (window x = 60 + y, window y = 60 + z): through y = -20, z = 0.
    lookFrom({50, 0, 0}, {0, 0, 1});
    p = drawScene();
    for (const auto& [x, y] : {std::pair{40, 2}, {40, 118}, {2, 60}, {118, 60}})
        expectPixel(p, x, y, kMagenta, 2, "origin_along_x");
}

// The editor's record over point tools kFirst + 1 .. 3: A (-30, 30),
// B (30, -30), C (30, 30).
void editorRecord(BatchBuilder& b, std::uint32_t editor, std::array<std::uint32_t, 5> refs, bool useA,
                  const std::u16string& label)
{
    b.update(editor).byte(1);
    for (std::uint32_t r : refs) b.u32(r);
    b.f64s({-30, 30, 30, -30, 30, 30}).byte(useA ? 1 : 0).byte(1).byte(1).byte(1).utf16(label);
}

TEST_F(ToolsGL, ImageEditorMeasuresFromAOrBToC)
{
    BatchBuilder b;
    b.create(kEditorKey, id(kFirst));
    const char16_t* labels[] = {u"A", u"B", u"C"};
    for (std::uint32_t n = 0; n < 3; ++n) {
        b.create(kPointToolKey, id(kFirst + 1 + n)).update(id(kFirst + 1 + n));
        cursorRecord(b, false, false, false, {1, 2, 3});
        b.f64s({0, 0}).utf16(labels[n]).u32(id(kCam)).u32(id(kText));
    }
    ASSERT_EQ(run(b, 7), "");
    auto& editor = object<ImageEditorToolDisplay>(kFirst);
    const std::array<std::uint32_t, 5> refs = {id(kCam), id(kText), id(kFirst + 1), id(kFirst + 2), id(kFirst + 3)};
    auto reddish = [](const std::uint8_t* px) { return px[0] > 150 && px[1] < 80 && px[2] > 30 && px[2] < 120; };

    // From B: the line x = 30 and B's dot; nothing along y = 30.
    BatchBuilder fromB;
    editorRecord(fromB, id(kFirst), refs, false, u"");
    ASSERT_EQ(run(fromB, 1), "");
    Pixels p = drawLayer(editor);
    expectPixel(p, 90, 45, kEditor, 3, "editor_from_b");
    expectPixel(p, 90, 30, kEditor, 3, "editor_from_b");
    expectPixel(p, 45, 90, kBackground, 2, "editor_from_b");

    // From A, labelled: the line y = 30, no B, the label over the middle
    // of the line at (0, 30).
    BatchBuilder fromA;
    editorRecord(fromA, id(kFirst), refs, true, u"L");
    ASSERT_EQ(run(fromA, 1), "");
    p = drawLayer(editor);
    expectPixel(p, 45, 90, kEditor, 3, "editor_from_a");
    expectPixel(p, 90, 45, kBackground, 2, "editor_from_a");
    expectPixel(p, 90, 30, kBackground, 2, "editor_from_a");
    EXPECT_EQ(count(p, 85, 25, 110, 40, reddish), 0) << writePpm(p, "editor_from_a");  // B's label
    EXPECT_GT(count(p, 61, 93, 76, 106, reddish), 3) << writePpm(p, "editor_from_a_label");

    // The same without the label: nothing over the middle.
    BatchBuilder unlabelled;
    editorRecord(unlabelled, id(kFirst), refs, true, u"");
    ASSERT_EQ(run(unlabelled, 1), "");
    p = drawLayer(editor);
    EXPECT_EQ(count(p, 61, 93, 76, 106, reddish), 0) << writePpm(p, "editor_unlabelled");

    // Without the text renderer nothing at all is drawn.
    BatchBuilder noText;
    editorRecord(noText, id(kFirst), {id(kCam), 0, id(kFirst + 1), id(kFirst + 2), id(kFirst + 3)}, true, u"L");
    ASSERT_EQ(run(noText, 1), "");
    p = drawLayer(editor);
    EXPECT_EQ(count(p, 0, 0, kSize, kSize, is(kBackground, 2)), kSize * kSize) << writePpm(p, "editor_no_text");
}

}  // namespace
