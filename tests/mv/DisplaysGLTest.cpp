// Mesh, raster, floor, point and image displays in a model scene on real GL
// (Xvfb, Mesa), built through the command stream and checked by pixels:
// grid lines on the far walls only, the outline's edges drawn once, cells
// of two meshes coloured and textured, the selection hatches of rasters, a
// calibrated floor plan, a point that moves into view.
//
// The window is 121 pixels square, so that a camera centred on the origin
// puts whole world coordinates on pixel centres. The default camera looks
// down -z, one world unit a pixel: world (x, y) lands on pixel (60 + x,
// 60 + y).
#include "DisplayRecords.h"
#include "PixelCheck.h"
#include "XTestWindow.h"

#include "mv/FDSRasterDisplay.h"
#include "mv/FileModelImageDisplay.h"
#include "mv/FloorDisplay.h"
#include "mv/GridDisplay.h"
#include "mv/ModelScene.h"
#include "scene3d/image/Image.h"
#include "scene3d/image/ImageManager.h"
#include "scene3d/surface/RenderWindow.h"
#include "scene3d/view/Camera.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

constexpr int kSize = 121;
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

enum Obj : std::uint32_t { kScene, kCam, kBack, kProps, kPersp, kFirst };

class DisplaysGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerDisplayKeys(); }

    void SetUp() override
    {
        static std::uint32_t next = 60000;
        d_base = next;
        next += 100;
        ASSERT_TRUE(d_x.ok()) << "no X display";
        ASSERT_TRUE(d_window.createWindowContext(d_x.native(), nullptr));
        d_window.setSize(kSize, kSize);

        BatchBuilder b;
        b.create(kModelSceneKey, id(kScene)).create(kOrthoKey, id(kCam)).create(kBackgroundKey, id(kBack));
        b.create(kDrawPropsKey, id(kProps)).create(kPerspectiveKey, id(kPersp));
        b.update(id(kBack)).byte(1).byte(1).byte(1);
        f32s(b, {0.2f, 0.2f, 0.2f, 1.0f});
        b.f64(1.0).i32(0);
        cameraUpdate(b, id(kCam), {0, 0, 50}, {0, 0, 0}, {0, 1, 0}, 10, 90, kSize);
        b.update(id(kProps)).byte(0).byte(0).byte(0).byte(0).byte(1);
        sceneUpdate(b, id(kScene), id(kCam), id(kBack), id(kProps));
        ASSERT_EQ(run(b, 9), "");
        scene().setViewport(Viewport(0, 0, kSize, kSize));
    }

    void TearDown() override
    {
        for (std::uint32_t n = 0; n < 60; ++n) NativeManager::deleteObject(id(n));
    }

    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    template <class T> T& object(std::uint32_t n) const
    {
        return *TransferStream::castObject<T>(NativeManager::lookupObject(id(n)));
    }
    ModelScene& scene() const { return object<ModelScene>(kScene); }

    // The scene's camera elsewhere (orthographic, kSize world units high),
    // or the perspective camera given to the scene.
    void orthoFrom(std::array<double, 3> eye, std::array<double, 3> target, std::array<double, 3> up,
                   double height = kSize)
    {
        BatchBuilder b;
        cameraUpdate(b, id(kCam), eye, target, up, 1, 400, height);
        ASSERT_EQ(run(b, 1), "");
    }
    void perspectiveFrom(std::array<double, 3> eye, std::array<double, 3> target, std::array<double, 3> up, double fov)
    {
        BatchBuilder b;
        cameraUpdate(b, id(kPersp), eye, target, up, 0.5, 400, fov);
        sceneUpdate(b, id(kScene), id(kPersp), id(kBack), id(kProps));
        ASSERT_EQ(run(b, 2), "");
        scene().setViewport(Viewport(0, 0, kSize, kSize));
    }

    // One frame, read back before the swap.
    Pixels frame()
    {
        EXPECT_TRUE(d_window.makeCurrent());
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_SCISSOR_TEST);
        EXPECT_TRUE(scene().bind(&d_window));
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
    // At world (x, y) under the default camera.
    void expectAt(const Pixels& p, double x, double y, Rgb want, int tolerance, const std::string& name)
    {
        expectPixel(p, int(std::floor(60.5 + x)), int(std::floor(60.5 + y)), want, tolerance, name);
    }

    void addRenderables(std::initializer_list<std::uint32_t> ids)
    {
        BatchBuilder b;
        b.call(kModelSceneKey, id(kScene), 0).u32(std::uint32_t(ids.size()));
        for (std::uint32_t n : ids) b.u32(id(n));
        ASSERT_EQ(run(b, 1), "");
    }
    void addSceneObjects(std::initializer_list<std::uint32_t> ids)
    {
        BatchBuilder b;
        b.call(kModelSceneKey, id(kScene), 2).u32(std::uint32_t(ids.size()));
        for (std::uint32_t n : ids) b.u32(id(n));
        ASSERT_EQ(run(b, 1), "");
    }
    void makeGrid(std::uint32_t n, const GridRecord& r)
    {
        BatchBuilder b;
        b.create(kGridKey, id(n));
        gridUpdate(b, id(n), r);
        ASSERT_EQ(run(b, 2), "");
    }

    // Declared so that the scene goes (in TearDown) while the context lives.
    XTestWindow d_x{kSize, kSize};
    RenderWindow d_window;
    std::uint32_t d_base = 0;
};

// Pixels of the rectangle [x0, x1) x [y0, y1) near a colour.
int countNear(const Pixels& p, int x0, int y0, int x1, int y1, Rgb c, int tolerance = 3)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += near(p.at(x, y), c.r, c.g, c.b, tolerance) ? 1 : 0;
    return n;
}

TEST_F(DisplaysGL, GridLinesOnlyOnTheFarWallBehindTheModel)
{
    // Looking along +x from the min-x side: window x = 60 - y, window y =
    // 60 + z (pixel centres). A red face at x = 0 stands between the near
    // wall x = -20 and the far wall x = 20, over y -20..0, z -20..0.
    orthoFrom({-100, 0, 0}, {0, 0, 0}, {0, 0, 1});
    GridRecord r = GridRecord::uniform({-20, -40, -30, 20, 40, 30}, 10);
    r.gridLines = true;
    r.camera = id(kCam);
    makeGrid(kFirst, r);
    GeomRecord face;
    PrimRecord q;
    q.normal = {-1, 0, 0};
    q.verts = {{0, -20, -20}, {0, 0, -20}, {0, 0, 0}, {0, -20, 0}};
    face.quads.push_back(q);
    BatchBuilder b;
    b.create(kGeomKey, id(kFirst + 1));
    geomUpdate(b, id(kFirst + 1), face);
    ASSERT_EQ(run(b, 2), "");
    addRenderables({kFirst});
    addSceneObjects({kFirst + 1});

    const Pixels p = frame();
    const GridDisplay& grid = object<GridDisplay>(kFirst);
    EXPECT_FALSE(grid.wallVisible(0));
    EXPECT_TRUE(grid.wallVisible(1));
    auto at = [](double y, double z) { return std::make_pair(int(60.5 - y), int(60.5 + z)); };
    // The line y = -10 and the line z = -10 of the far wall: hidden where
    // the face is in front of them, shown elsewhere.
    const std::tuple<double, double, Rgb, const char*> checks[] = {
        {-10, -5, kRed, "grid_far_y_line_behind_face"},   {-5, -10, kRed, "grid_far_z_line_behind_face"},
        {-10, 15, kGreen, "grid_far_y_line_beside_face"}, {15, -10, kGreen, "grid_far_z_line_beside_face"},
        {-15, -15, kRed, "grid_face_between_lines"},      {-5, 15, kBackground, "grid_between_lines"},
    };
    for (const auto& [y, z, want, name] : checks) {
        const auto [px, py] = at(y, z);
        expectPixel(p, px, py, want, 3, name);
    }
}

TEST_F(DisplaysGL, GridLinesOnEveryWallFromInside)
{
    // Inside a long box, looking along +x with a 90 degree view: the far
    // wall fills the middle third, the four side walls the rest.
    perspectiveFrom({0, 0, 0}, {10, 0, 0}, {0, 0, 1}, M_PI / 2);
    GridRecord r = GridRecord::uniform({-10, -10, -10, 30, 10, 10}, 5);
    r.gridLines = true;
    r.outline = true;
    r.camera = id(kPersp);
    makeGrid(kFirst, r);
    addRenderables({kFirst});
    const Pixels p = frame();
    const GridDisplay& grid = object<GridDisplay>(kFirst);
    for (int w = 0; w < 6; ++w) EXPECT_TRUE(grid.wallVisible(w)) << "wall " << w;
    // The lines y = 0 and z = 0 run through the middle of the picture on
    // the far wall, the floor, the ceiling and both side walls.
    const std::tuple<int, int, const char*> lines[] = {
        {60, 60, "grid_inside_far_wall"},  {60, 20, "grid_inside_floor"},       {60, 100, "grid_inside_ceiling"},
        {20, 60, "grid_inside_left_wall"}, {100, 60, "grid_inside_right_wall"},
    };
    for (const auto& [px, py, name] : lines) expectPixel(p, px, py, kGreen, 3, name);
    // Lines, not paint: the floor shows the background between them.
    const int floorGreen = countNear(p, 45, 5, 76, 36, kGreen);
    EXPECT_GT(floorGreen, 31) << writePpm(p, "grid_inside");
    EXPECT_LT(floorGreen, 31 * 31 / 2) << writePpm(p, "grid_inside");
}

// The line segments GL was given while `draw` ran, in window coordinates.
template <class Draw> std::vector<std::array<float, 6>> feedbackLines(Draw draw)
{
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<std::array<float, 6>> lines;
    for (GLint i = 0; i < n;) {
        const GLint token = GLint(buffer[i++]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            std::array<float, 6> l;
            for (float& v : l) v = buffer[i++];
            lines.push_back(l);
        } else if (token == GL_POINT_TOKEN) {
            i += 3;
        } else if (token == GL_POLYGON_TOKEN) {
            i += 1 + 3 * GLint(buffer[i]);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return lines;
}

// Pairs of segments with the same ends (to a hundredth of a pixel).
int coincidingPairs(const std::vector<std::array<float, 6>>& lines)
{
    std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> seen;
    int pairs = 0;
    for (const auto& l : lines) {
        std::array<long, 3> a, b;
        for (int k = 0; k < 3; ++k) {
            a[k] = std::lround(l[k] * 100);
            b[k] = std::lround(l[3 + k] * 100);
        }
        if (b < a) std::swap(a, b);
        pairs += seen[{a, b}]++;
    }
    return pairs;
}

TEST_F(DisplaysGL, OutlineDrawsTheOutermostLinesOnce)
{
    // An oblique view from the min corner: the far walls are x max, y max
    // and z max. Up is perpendicular to the view direction (100, 80, 60).
    orthoFrom({-100, -80, -60}, {0, 0, 0}, {-0.3, -0.24, 0.82}, 200);
    GridRecord r = GridRecord::uniform({-20, -20, -30, 20, 20, 30}, 10);
    r.gridLines = true;
    r.camera = id(kCam);
    makeGrid(kFirst, r);
    GridDisplay& grid = object<GridDisplay>(kFirst);
    auto draw = [&] {
        EXPECT_TRUE(d_window.makeCurrent());
        glViewport(0, 0, kSize, kSize);
        EXPECT_TRUE(object<Camera>(kCam).bind(&d_window));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return feedbackLines([&] { grid.render(&d_window); });
    };

    // Without the outline every coordinate has its line, and the lines at
    // the edges two far walls share come twice: 5 + 7, 5 + 7 and 5 + 5.
    std::vector<std::array<float, 6>> lines = draw();
    EXPECT_EQ(lines.size(), 34u);
    EXPECT_EQ(coincidingPairs(lines), 3);
    EXPECT_EQ(grid.wallChoices(), 1u);

    // With it, the first and last coordinates are left to the outline's
    // twelve edges: 3 + 5, 3 + 5 and 3 + 3 lines, nothing drawn twice.
    r.outline = true;
    BatchBuilder b;
    gridUpdate(b, id(kFirst), r);
    ASSERT_EQ(run(b, 1), "");
    lines = draw();
    EXPECT_EQ(lines.size(), 22u + 12u);
    EXPECT_EQ(coincidingPairs(lines), 0);
    EXPECT_EQ(grid.wallChoices(), 2u);
    // Drawing again without a change keeps the choice.
    draw();
    EXPECT_EQ(grid.wallChoices(), 2u);
}

TEST_F(DisplaysGL, GridQuadsTintedOrTextured)
{
    auto* image = new Image;
    ASSERT_TRUE(image->allocate(2, 2, 24));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* px = image->getBits() + std::size_t(image->getPitch()) * y + 3 * x;
            px[FI_RGBA_RED] = y == 0 ? 255 : 0;
            px[FI_RGBA_GREEN] = 0;
            px[FI_RGBA_BLUE] = y == 0 ? 0 : 255;
        }
    const std::string name = "grid-quads-" + std::to_string(d_base);
    ImageManager::add(name, image);
    image->unref();
    BatchBuilder m;
    m.create(kSurfaceKey, id(kFirst + 1)).create(kSurfaceKey, id(kFirst + 2));
    surfaceUpdate(m, id(kFirst + 1), {0, 1, 0, 1});
    surfaceUpdate(m, id(kFirst + 2), {0, 1, 0, 1}, std::u16string(name.begin(), name.end()), 40, 40);
    ASSERT_EQ(run(m, 4), "");

    // A face up in the plane z = 0 from (-40, -40) to (0, 0), one texture tile.
    GridRecord r = GridRecord::uniform({-40, -40, 0, 40, 40, 10}, 40);
    r.showQuads = true;
    r.drawProps = id(kProps);
    r.material = id(kFirst + 1);
    r.quads.push_back({-40, -40, 0, 0, -40, 0, 0, 0, 0, -40, 0, 0});
    makeGrid(kFirst, r);
    addRenderables({kFirst});
    Pixels p = frame();
    expectAt(p, -20, -30, kGreen, 2, "grid_quad_tinted");
    expectAt(p, 20, 20, kBackground, 2, "grid_quad_tinted");

    r.material = id(kFirst + 2);
    BatchBuilder t;
    gridUpdate(t, id(kFirst), r);
    ASSERT_EQ(run(t, 1), "");
    p = frame();
    expectAt(p, -20, -30, kRed, 3, "grid_quad_textured");
    expectAt(p, -20, -10, kBlue, 3, "grid_quad_textured");
    ImageManager::removeName(name);
}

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

// Two meshes seen from above: A, cells of 10 over x -50..-10, y -20..20;
// B, cells of 20 over x 10..50, y -20..20; both z 0..10.
class RastersGL : public DisplaysGL {
protected:
    void SetUp() override
    {
        DisplaysGL::SetUp();
        makeGrid(kA, GridRecord::uniform({-50, -20, 0, -10, 20, 10}, 10));
        GridRecord b = GridRecord::uniform({10, -20, 0, 50, 20, 10}, 20);
        b.coords[2] = {0, 10};
        makeGrid(kB, b);
    }

    void makeRaster(std::uint32_t n, const RasterRecord& r)
    {
        BatchBuilder b;
        b.create(kRasterKey, id(n));
        rasterUpdate(b, id(n), r);
        ASSERT_EQ(run(b, 2), "");
        addSceneObjects({n});
    }

    static constexpr std::uint32_t kA = kFirst, kB = kFirst + 1, kMaterial = kFirst + 2;
    static constexpr std::uint32_t kRaster = kFirst + 3;
};

TEST_F(RastersGL, CellsOfTwoMeshesColouredAndTextured)
{
    const std::string file = quarteredImage("raster-gl-" + std::to_string(d_base) + ".png");
    BatchBuilder m;
    m.create(kSurfaceKey, id(kMaterial));
    surfaceUpdate(m, id(kMaterial), {1, 1, 1, 1}, std::u16string(file.begin(), file.end()), 20, 20);
    ASSERT_EQ(run(m, 2), "");

    // Red for all its cells: two in A, one in B.
    RasterRecord red;
    red.color = std::array<float, 4>{1, 0, 0, 1};
    red.groups = {MeshGroupRecord{id(kA), {CellBlockRecord{0, {0, 0, 0}, {{0, 0, 0}, {3, 3, 0}}}}, {}},
                  MeshGroupRecord{id(kB), {}, CellBlockRecord{0, {0, 0, 0}, {{1, 1, 0}}}}};
    makeRaster(kRaster, red);
    // The material's texture over one cell of B, one tile from its corner.
    RasterRecord textured;
    textured.groups = {MeshGroupRecord{id(kB), {CellBlockRecord{id(kMaterial), {10, -20, 0}, {{0, 0, 0}}}}, {}}};
    makeRaster(kRaster + 1, textured);

    const Pixels p = frame();
    expectAt(p, -45, -15, kRed, 2, "raster_mesh_a");
    expectAt(p, -15, 15, kRed, 2, "raster_mesh_a");
    expectAt(p, -35, -15, kBackground, 2, "raster_mesh_a_gap");
    expectAt(p, 40, 10, kRed, 2, "raster_mesh_b");
    expectAt(p, 20, 10, kBackground, 2, "raster_mesh_b_gap");
    expectAt(p, 15, -15, kRed, 3, "raster_texture_bottom_left");
    expectAt(p, 25, -15, kGreen, 3, "raster_texture_bottom_right");
    expectAt(p, 15, -5, kBlue, 3, "raster_texture_top_left");
    expectAt(p, 25, -5, kWhite, 3, "raster_texture_top_right");
    ImageManager::removeName(file);

    // Disabled, the cells leave the picture.
    BatchBuilder off;
    off.call(kRasterKey, id(kRaster), 2).byte(0);
    ASSERT_EQ(run(off, 1), "");
    const Pixels q = frame();
    expectAt(q, -45, -15, kBackground, 2, "raster_disabled");
    expectAt(q, 15, -15, kRed, 3, "raster_disabled_other");
}

TEST_F(RastersGL, SelectedRastersDrawnAsHatches)
{
    // Three red cells of B: selected and shown, selected and hidden, hidden.
    auto cell = [&](Cell c, bool selected, bool shown) {
        RasterRecord r;
        r.color = std::array<float, 4>{1, 0, 0, 1};
        r.selected = selected;
        r.shown = shown;
        r.groups = {MeshGroupRecord{id(kB), {CellBlockRecord{0, {0, 0, 0}, {c}}}, {}}};
        return r;
    };
    makeRaster(kRaster, cell({0, 0, 0}, true, true));        // x 10..30, y -20..0
    makeRaster(kRaster + 1, cell({1, 0, 0}, true, false));   // x 30..50, y -20..0
    makeRaster(kRaster + 2, cell({0, 1, 0}, false, false));  // x 10..30, y 0..20
    EXPECT_TRUE(object<FDSRasterDisplay>(kRaster + 1).isVisible());
    EXPECT_FALSE(object<FDSRasterDisplay>(kRaster + 2).isVisible());

    const Pixels p = frame();
    // 12 x 12 pixels inside each, away from the 3-pixel outline: a dense
    // hatch (one pixel in four) over red, a sparse one (one in eight) over
    // the background, and nothing.
    const int area = 12 * 12;
    const int dense = countNear(p, 74, 44, 86, 56, kYellow);
    EXPECT_NEAR(dense, area / 4, area / 20) << writePpm(p, "raster_selected");
    EXPECT_EQ(dense + countNear(p, 74, 44, 86, 56, kRed), area) << writePpm(p, "raster_selected");
    const int sparse = countNear(p, 94, 44, 106, 56, kYellow);
    EXPECT_NEAR(sparse, area / 8, area / 20) << writePpm(p, "raster_selected_hidden");
    EXPECT_EQ(sparse + countNear(p, 94, 44, 106, 56, kBackground), area) << writePpm(p, "raster_selected_hidden");
    EXPECT_EQ(countNear(p, 74, 64, 86, 76, kBackground), area) << writePpm(p, "raster_hidden");
    // The outline round the selected-hidden cell.
    expectAt(p, 49, -10, kYellow, 3, "raster_selected_hidden_outline");
}

// A 40 x 20 blue image whose pixel (10, 5) is red.
Image* planImage(Image* image)
{
    EXPECT_TRUE(image->allocate(40, 20, 24));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            std::uint8_t* p = image->getBits() + std::size_t(image->getPitch()) * y + 3 * x;
            const bool anchor = x == 10 && y == 5;
            p[FI_RGBA_RED] = anchor ? 255 : 0;
            p[FI_RGBA_GREEN] = 0;
            p[FI_RGBA_BLUE] = anchor ? 0 : 255;
        }
    return image;
}

TEST_F(DisplaysGL, FloorShowsACalibratedPlan)
{
    // Reference points 100 pixels apart are 200 units apart: 2 units a
    // pixel. The anchor pixel (10, 5) goes to (-20, 10): it covers x
    // -20..-18, y 10..12; the image x -40..40, y 0..40.
    const std::uint32_t image = kFirst, plan = kFirst + 1, floor = kFirst + 2;
    BatchBuilder b;
    b.create(kImageKey, id(image)).create(kBufferImageKey, id(plan)).create(kFloorKey, id(floor));
    ASSERT_EQ(run(b, 3), "");
    planImage(&object<Image>(image));
    Calibration c;
    c.modelX = -20;
    c.modelY = 10;
    c.anchorX = 10;
    c.anchorY = 5;
    c.refX1 = 50;
    c.refY1 = 7;
    c.refX2 = 50;
    c.refY2 = 107;
    c.refDistance = 200;
    c.elevation = 5;
    BatchBuilder u;
    u.update(id(plan));
    c.write(u);
    u.u32(id(image));
    u.update(id(floor)).u32(id(plan));
    ASSERT_EQ(run(u, 2), "");
    addRenderables({floor});

    Pixels p = frame();
    expectAt(p, -19, 11, kRed, 3, "floor_anchor");
    for (const auto& [x, y] : {std::pair{-21, 11}, {-17, 11}, {-19, 9}, {-19, 13}, {-39, 1}, {39, 39}})
        expectAt(p, x, y, kBlue, 3, "floor_plan");
    expectAt(p, -45, 20, kBackground, 2, "floor_outside");
    expectAt(p, 20, -5, kBackground, 2, "floor_outside");
    BoundsCalculator<double> calc;
    scene().addBounds(calc);
    EXPECT_EQ(calc.getBox(), BoundingBox3<double>(-40, 0, 5, 40, 40, 5));

    // Half opaque: drawn in the blended pass over the background.
    c.opacity = 0.5f;
    BatchBuilder half;
    half.update(id(plan));
    c.write(half);
    half.u32(id(image));
    ASSERT_EQ(run(half, 1), "");
    p = frame();
    expectAt(p, 0, 30, Rgb{26, 26, 153}, 3, "floor_translucent");

    // Coinciding reference points: no placement, nothing drawn, no bounds.
    c.opacity = 1;
    c.refY2 = c.refY1;
    BatchBuilder bad;
    bad.update(id(plan));
    c.write(bad);
    bad.u32(id(image));
    ASSERT_EQ(run(bad, 1), "");
    EXPECT_FALSE(object<FloorDisplay>(floor).isVisible());
    p = frame();
    expectAt(p, -19, 11, kBackground, 2, "floor_uncalibrated");
    expectAt(p, 0, 30, kBackground, 2, "floor_uncalibrated");
    calc.reset();
    scene().addBounds(calc);
    EXPECT_FALSE(calc.getBox().isValid());
}

TEST_F(DisplaysGL, FileImagesNamedSharedOrMissing)
{
    const std::string name = "floor-file-" + std::to_string(d_base);
    Image* filed = planImage(new Image);
    ImageManager::add(name, filed);
    filed->unref();
    const std::u16string wide(name.begin(), name.end());
    Calibration c;
    c.modelX = -40;
    c.anchorX = 0;
    c.refDistance = 200;  // 2 units a pixel; the image x -40..40, y 0..40
    BatchBuilder b;
    b.create(kFileImageKey, id(kFirst)).create(kFileImageKey, id(kFirst + 1)).create(kFileImageKey, id(kFirst + 2));
    b.update(id(kFirst));
    c.write(b);
    b.utf16(wide);
    b.update(id(kFirst + 1));
    c.write(b);
    b.utf16(wide);
    // A file that cannot be read shows nothing, and neither does no name.
    b.update(id(kFirst + 2));
    c.write(b);
    b.utf16(u"/nonexistent/plan.png");
    ASSERT_EQ(run(b, 6), "");
    auto& one = object<FileModelImageDisplay>(kFirst);
    auto& two = object<FileModelImageDisplay>(kFirst + 1);
    auto& missing = object<FileModelImageDisplay>(kFirst + 2);
    ASSERT_NE(one.getRasterImg(), nullptr);
    EXPECT_EQ(one.getRasterImg(), two.getRasterImg());
    EXPECT_EQ(missing.getImage(), nullptr);
    addRenderables({kFirst + 2});
    Pixels p = frame();
    expectAt(p, 0, 20, kBackground, 2, "file_missing");

    addRenderables({kFirst});
    p = frame();
    expectAt(p, -19, 11, kRed, 3, "file_named");
    expectAt(p, 0, 20, kBlue, 3, "file_named");

    BatchBuilder none;
    none.update(id(kFirst));
    c.write(none);
    none.u32(0);
    ASSERT_EQ(run(none, 1), "");
    EXPECT_EQ(one.getImage(), nullptr);
    p = frame();
    expectAt(p, 0, 20, kBackground, 2, "file_none");
    ImageManager::removeName(name);
}

TEST_F(DisplaysGL, PointMovedIntoViewIsDrawnThere)
{
    // Out of view first; moved into it without a change of visibility.
    auto send = [&](std::array<double, 3> at, bool visible) {
        BatchBuilder b;
        b.update(id(kFirst)).byte(visible ? 1 : 0).f64s({at[0], at[1], at[2]});
        f32s(b, {0, 1, 0, 1});
        f32(b, 9);
        ASSERT_EQ(run(b, 1), "");
    };
    BatchBuilder b;
    b.create(kPointKey, id(kFirst));
    ASSERT_EQ(run(b, 1), "");
    send({200, 0, 5}, true);
    addRenderables({kFirst});
    Pixels p = frame();
    EXPECT_EQ(countNear(p, 0, 0, kSize, kSize, kGreen), 0) << writePpm(p, "point_away");

    send({10, -10, 5}, true);
    p = frame();
    expectAt(p, 10, -10, kGreen, 3, "point_moved");
    expectAt(p, 12, -8, kGreen, 3, "point_moved");
    expectAt(p, 16, -10, kBackground, 2, "point_moved");
    EXPECT_EQ(scene().renderablesInside().size(), 1u);

    send({10, -10, 5}, false);
    p = frame();
    expectAt(p, 10, -10, kBackground, 2, "point_hidden");
}

}  // namespace
