// Primitive buffers on a real GL context: points, lines, triangles and quads
// drawn by vertex arrays, in immediate mode and after a failed upload; the
// six attribute variants; draw lists; renumbering on removal; the 16-bit
// limit; sharing groups; frustum selection. The program runs once with
// buffer objects and once with GL_ARB_vertex_buffer_object hidden (client
// arrays); the tests read the extension flags to know which they get.
#include "PixelCheck.h"
#include "XTestWindow.h"
#include "math/TestRegions.h"

#include "math/BoxRTreeTest.h"
#include "math/RTree.h"
#include "scene3d/gl/GLExtensions.h"
#include "scene3d/prim/LineSegPrim.h"
#include "scene3d/prim/PointPrim.h"
#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/PrimitiveBuffer.h"
#include "scene3d/prim/QuadPrim.h"
#include "scene3d/surface/RenderWindow.h"
#include "scene3d/gl/SharedContext.h"
#include "scene3d/prim/TriPrim.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives PrimitiveBuffer on a live GL context through a 64 x 64 X window and judges each draw by
// sampled pixels of the back buffer. Every test builds primitives and files them as DrawablePrims
// with add. It then uploads them with update, through prepare in the parameterised tests. When the
// buffer is indexed, the test marks a draw list with select after that update, then draws and
// checks pixels. The GLPrims fixture makes the context and a cleared frame. Its TearDown switches
// off the simulated out-of-memory that some tests turn on. GLPrimsByPath repeats its tests once
// per Path. After draws, expectCleanState checks that no client array or bound buffer object is
// left behind.
constexpr int kSize = 64;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// The vertex lies at z 0, inside the -1..1 depth range that beginFrame's glOrtho keeps.
Vertex coloured(float x, float y, Rgb c)
{
    Vertex v(x, y, 0);
    v.setColor(std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b));
    return v;
}

// A right triangle with its square corner at (x, y) and legs of length size along +x and +y;
// triangle(4, 4, 16, c) covers (4, 4), (20, 4) and (4, 20), so pixel (6, 6) lies in it and (26, 6)
// does not.
TriPrim triangle(float x, float y, float size, Rgb c)
{
    return TriPrim(coloured(x, y, c), coloured(x + size, y, c), coloured(x, y + size, c));
}

// Pixel coordinates over the whole window, black, nothing enabled.
void beginFrame(RenderSurface& surface)
{
    // A failed assertion here ends only this helper, not the calling test, so the caller's pixel
    // checks still run and fail on their own.
    ASSERT_TRUE(surface.makeCurrent());
    glViewport(0, 0, kSize, kSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with the origin at the bottom left, so pixel (x, y) has its centre at (x
    // + 0.5, y + 0.5), where the points and lines below are placed.
    glOrtho(0, kSize, 0, kSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLineWidth(1);
    // These resets undo what an earlier draw changed, since one test draws several frames in turn.
    glPointSize(1);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

struct Probe {
    int x, y;
    Rgb want;
};

// Checks the probes on the window's back buffer; writes the picture when one is off.
void expectPixels(const std::vector<Probe>& probes, const std::string& name, int tolerance = 2)
{
    const Pixels p = readBack(0, 0, kSize, kSize);
    // The picture is written at most once per call: gtest evaluates a streamed message only when
    // the check fails, so writePpm runs for the first failing probe and later ones get an empty
    // suffix.
    bool written = false;
    for (const Probe& probe : probes) {
        const std::uint8_t* got = p.at(probe.x, probe.y);
        const bool ok = near(got, probe.want.r, probe.want.g, probe.want.b, tolerance);
        EXPECT_TRUE(ok) << name << " at (" << probe.x << ", " << probe.y << "): got " << int(got[0]) << " "
                        << int(got[1]) << " " << int(got[2]) << ", want " << probe.want.r << " " << probe.want.g << " "
                        << probe.want.b << (written ? "" : "; see " + writePpm(p, name));
        if (!ok) written = true;
    }
}

// kArrays draws from uploaded arrays, kImmediate forces immediate mode, and kFailedUpload makes
// the upload fail so the buffer falls back to immediate mode by itself.
enum class Path { kArrays, kImmediate, kFailedUpload };

const char* pathName(Path path)
{
    switch (path) {
    case Path::kArrays:
        return "Arrays";
    case Path::kImmediate:
        return "Immediate";
    case Path::kFailedUpload:
        return "FailedUpload";
    }
    // Reached only by a value outside the enum; every listed Path returns above.
    return "";
}

class GLPrims : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs without a display and a
        // context.
        ASSERT_TRUE(d_x.ok()) << "no X display";
        ASSERT_TRUE(d_window.createWindowContext(d_x.native(), nullptr));
        d_ext = d_window.getExtensions();
        ASSERT_NE(d_ext, nullptr);
        beginFrame(d_window);
    }

    // prepare and some tests switch the simulated out-of-memory on; if an assertion ends the test
    // before they switch it off, this keeps it from reaching the next test.
    void TearDown() override { VertexBufferResource::simulateOutOfMemory(false); }

    // Uploads the buffer the way `path` draws it and checks that it does.
    void prepare(PrimitiveBuffer& buffer, Path path, bool resetSelection = true)
    {
        switch (path) {
        case Path::kArrays:
            // The buffer must use a buffer object exactly when the context reports the vertex
            // buffer object extension, and client arrays otherwise.
            buffer.update(&d_window, resetSelection);
            ASSERT_FALSE(buffer.usesImmediate());
            ASSERT_EQ(buffer.vertices().usesBufferObject(), d_ext->d_vertexBufferObjects);
            break;
        case Path::kImmediate:
            buffer.setImmediate(true);
            buffer.update(&d_window, resetSelection);
            ASSERT_TRUE(buffer.usesImmediate());
            break;
        case Path::kFailedUpload:
            // Only the upload in this one update fails; the flag goes off at once so later updates
            // and other buffers upload normally.
            VertexBufferResource::simulateOutOfMemory(true);
            buffer.update(&d_window, resetSelection);
            VertexBufferResource::simulateOutOfMemory(false);
            ASSERT_TRUE(buffer.usesImmediate());
            // The fallback leaves no vertices in the vertex store, so anything drawn afterwards
            // can only come from immediate mode.
            ASSERT_EQ(buffer.vertices().count(), 0u);
            break;
        }
    }

    // After any draw: no array left enabled, no buffer object left bound.
    void expectCleanState(const std::string& name)
    {
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << name;
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY)) << name;
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY)) << name;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << name;
        // Starting at -1 makes a query that writes nothing fail the check rather than pass as 0.
        GLint bound = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &bound);
        EXPECT_EQ(bound, 0) << name;
        // glGetError also clears the error flag, so one draw's error is not blamed on the next.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << name;
    }

    // Declared before d_window, so it is built first and destroyed after the render window made on
    // it.
    XTestWindow d_x{kSize, kSize};
    RenderWindow d_window;
    GLExtensions* d_ext = nullptr;
};

class GLPrimsByPath : public GLPrims, public ::testing::WithParamInterface<Path> {};

TEST_P(GLPrimsByPath, PointsLinesTrianglesAndQuadsDraw)
{
    const Path path = GetParam();
    // A red square from (4, 4) to (28, 28): probe (16, 16) is inside, (29, 16) and (2, 2) outside.
    QuadPrim quad(coloured(4, 4, kRed), coloured(28, 4, kRed), coloured(28, 28, kRed), coloured(4, 28, kRed));
    // Covers (36, 4), (60, 4) and (36, 28): (40, 8) is inside; (58, 26) lies beyond the
    // hypotenuse, since 58 - 36 + 26 - 4 = 44 exceeds 24.
    TriPrim tri = triangle(36, 4, 24, kGreen);
    // Centred on pixel (16, 48); drawn 9 wide and smooth, it covers a disc of radius 4.5, so (14,
    // 48) at distance 2 is blue while (20, 52) and (12, 44), about 5.7 away, stay black.
    PointPrim point(coloured(16.5f, 48.5f, kBlue));
    // At y 40.5 a 1-wide line lights only row 40, leaving rows 39 and 41 black.
    LineSegPrim thin(coloured(34, 40.5f, kYellow), coloured(62, 40.5f, kYellow));
    // Drawn 5 wide about y 54.5, it lights rows 52 to 56 and leaves 51 and 57 black.
    LineSegPrim wide(coloured(34, 54.5f, kYellow), coloured(62, 54.5f, kYellow));

    // The same five shapes are drawn unindexed and then indexed; an indexed buffer draws only its
    // selection, so each group then selects its one element.
    for (bool indexed : {false, true}) {
        const std::string name = std::string("shapes_") + pathName(path) + (indexed ? "_indexed" : "");
        struct Group {
            Primitive* prim;
            std::uint32_t kind;
            float width;
            DrawablePrim dp;
            std::unique_ptr<PrimitiveBuffer> buffer;
        } groups[] = {{&quad, PrimKind::kQuads, 1, {}, nullptr},
                      {&tri, PrimKind::kTriangles, 1, {}, nullptr},
                      {&point, PrimKind::kPoints, 9, {}, nullptr},
                      {&thin, PrimKind::kLines, 1, {}, nullptr},
                      {&wide, PrimKind::kLines, 5, {}, nullptr}};
        beginFrame(d_window);
        for (Group& g : groups) {
            // Each group gets its own buffer so each can be drawn with its own kind, point size
            // and line width.
            g.dp = DrawablePrim(g.prim, std::uint16_t(g.prim->getNumVerts()));
            g.buffer.reset(new PrimitiveBuffer(false, indexed));
            ASSERT_TRUE(g.buffer->add(g.dp));
            prepare(*g.buffer, path);
            // Selected after prepare because its update resets the selection, and a selection made
            // before the first update is dropped.
            if (indexed) PrimitiveBuffer::select(&g.dp, 1);
            if (g.kind == PrimKind::kPoints) {  // round, blended points
                glEnable(GL_POINT_SMOOTH);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            glPointSize(g.width);
            glLineWidth(g.width);
            g.buffer->drawColorPos(&d_window, g.kind);
            // Smoothing and blending go off again so the lines and quads after the point draw
            // hard-edged.
            glDisable(GL_POINT_SMOOTH);
            glDisable(GL_BLEND);
            // Checked after every draw, since any path may leave an array enabled or a buffer
            // bound.
            expectCleanState(name);
        }
        expectPixels({{16, 16, kRed},
                      {5, 5, kRed},
                      {27, 27, kRed},
                      {2, 2, kBlack},
                      {29, 16, kBlack},
                      {40, 8, kGreen},
                      {58, 26, kBlack},
                      {16, 48, kBlue},
                      {14, 48, kBlue},
                      {20, 52, kBlack},
                      {12, 44, kBlack},
                      {48, 40, kYellow},
                      {48, 39, kBlack},
                      {48, 41, kBlack},
                      {48, 52, kYellow},
                      {48, 54, kYellow},
                      {48, 56, kYellow},
                      {48, 51, kBlack},
                      {48, 57, kBlack}},
                     name);
    }
}

// Each variant sends exactly its attributes; the others come from GL's
// current values. Lit (light from +z, ambient 0.2), coloured through the
// material and textured with a 2 x 1 texture in modulate mode, so every
// attribute shows in the colour of the quad.
TEST_P(GLPrimsByPath, EachVariantSendsItsAttributes)
{
    const Path path = GetParam();
    // Two RGBA texels: the first white, the second with green at 128, so reaching the second
    // halves green.
    const std::uint8_t texels[8] = {255, 255, 255, 255, 255, 128, 255, 255};
    // The two colours differ in red and blue, so the pixel shows whether the vertex colour or the
    // current colour was used.
    const Rgb current{255, 255, 102}, vertexColour{102, 255, 255};
    auto make = [&](float x, float y) {
        Vertex v(x, y, 0);
        v.setColor(std::uint8_t(vertexColour.r), std::uint8_t(vertexColour.g), std::uint8_t(vertexColour.b));
        // s 0.75 falls on the second texel under nearest filtering, while the current coordinate
        // 0.25 set below falls on the first.
        v.setNormal(0, 0, 1).setTexCoord(0.75f, 0.5f);
        return v;
    };
    QuadPrim quad(make(8, 8), make(56, 8), make(56, 56), make(8, 56));
    DrawablePrim dp(&quad, 4);
    PrimitiveBuffer buffer(false, false);
    ASSERT_TRUE(buffer.add(dp));
    prepare(buffer, path);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Nearest filtering makes each coordinate pick one texel with no blending between them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Modulate multiplies the lit colour by the texel.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    struct Case {
        PrimitiveBuffer::Attribs attribs;
        bool colours, normals, texCoords;
    } cases[] = {{PrimitiveBuffer::kPos, false, false, false},     {PrimitiveBuffer::kNormPos, false, true, false},
                 {PrimitiveBuffer::kColorPos, true, false, false}, {PrimitiveBuffer::kColorNormPos, true, true, false},
                 {PrimitiveBuffer::kTexPos, false, false, true},   {PrimitiveBuffer::kTexNormPos, false, true, true}};
    for (const Case& c : cases) {
        beginFrame(d_window);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat fromZ[4] = {0, 0, 1, 0};
        // w 0 makes a directional light from +z, which the vertex normal (0, 0, 1) faces fully.
        glLightfv(GL_LIGHT0, GL_POSITION, fromZ);
        // Colour material feeds whichever colour is in use, vertex or current, into the lit
        // material.
        glEnable(GL_COLOR_MATERIAL);
        glColor4ub(std::uint8_t(current.r), std::uint8_t(current.g), std::uint8_t(current.b), 255);
        glNormal3f(0, 0, -1);  // turned away from the light: ambient only
        glTexCoord2f(0.25f, 0.5f);
        buffer.draw(&d_window, PrimKind::kQuads, c.attribs);
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_TEXTURE_2D);
        expectCleanState(pathName(path));

        // Worked case kColorNormPos: vertex colour (102, 255, 255), light 1.2 and the first texel
        // give red min(1, 1.2 * 102 / 255) * 255 = 122.4, rounded to 122, with green and blue at
        // 255.
        const Rgb colour = c.colours ? vertexColour : current;
        // 1.2 is full diffuse plus 0.2 ambient; 0.2 alone is the ambient left under the current
        // normal, which faces away.
        const double light = c.normals ? 1.2 : 0.2;
        // Without texture coordinates the current 0.25 picks the first texel; with them 0.75 picks
        // the second.
        const std::uint8_t* texel = texels + (c.texCoords ? 4 : 0);
        // Clamps the lit value at 1 as GL does, scales by the texel channel and rounds; for
        // kTexPos, green 0.2 * 255 / 255 * 128 = 25.6 becomes 26.
        auto channel = [&](int value, int t) { return int(std::min(1.0, light * value / 255) * t + 0.5); };
        const Rgb want{channel(colour.r, texel[0]), channel(colour.g, texel[1]), channel(colour.b, texel[2])};
        // Tolerance 3 allows for rounding in the fixed-function lighting; (4, 4) lies outside the
        // quad, which spans 8 to 56.
        expectPixels({{32, 32, want}, {4, 4, kBlack}},
                     std::string("variant_") + pathName(path) + "_" + std::to_string(int(c.attribs)), 3);
    }
    glDeleteTextures(1, &texture);
}

TEST_P(GLPrimsByPath, IndexedBuffersDrawOnlyTheirSelection)
{
    const Path path = GetParam();
    const std::string name = std::string("selection_") + pathName(path);
    // Three 16-unit triangles at x 4, 24 and 44; the probes at (6, 6), (26, 6) and (46, 6) fall
    // inside them.
    TriPrim tris[3] = {triangle(4, 4, 16, kRed), triangle(24, 4, 16, kGreen), triangle(44, 4, 16, kBlue)};
    DrawablePrim dps[3];
    PrimitiveBuffer buffer(false, true);
    for (int i = 0; i < 3; ++i) {
        dps[i] = DrawablePrim(&tris[i], 3);
        ASSERT_TRUE(buffer.add(dps[i]));
    }
    prepare(buffer, path);
    // Only the red and blue triangles are on the draw list, so the green probe stays black.
    buffer.select(dps[0]);
    buffer.select(dps[2]);
    buffer.drawColorPos(&d_window, PrimKind::kTriangles);
    expectPixels({{6, 6, kRed}, {26, 6, kBlack}, {46, 6, kBlue}}, name);

    // The selection outlives an update that does not reset it.
    beginFrame(d_window);
    buffer.update(&d_window, false);
    buffer.drawColorPos(&d_window, PrimKind::kTriangles);
    expectPixels({{6, 6, kRed}, {26, 6, kBlack}, {46, 6, kBlue}}, name + "_kept");

    // Reset and nothing selected: nothing drawn, not even the array set-up
    // (a draw would leave the vertex array disabled).
    beginFrame(d_window);
    // A resetting update empties the draw list.
    buffer.update(&d_window, true);
    EXPECT_EQ(buffer.numSelected(), 0u);
    // Enabled by hand: a draw that set up arrays would disable it again on the way out, so finding
    // it still enabled shows nothing was set up.
    glEnableClientState(GL_VERTEX_ARRAY);
    buffer.drawColorPos(&d_window, PrimKind::kTriangles);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    glDisableClientState(GL_VERTEX_ARRAY);
    expectPixels({{6, 6, kBlack}, {26, 6, kBlack}, {46, 6, kBlack}}, name + "_empty");
}

// 8192 quads fill a buffer to 32768 vertices; the last one, the only one on
// screen, starts at vertex 32764 and is reached through 16-bit indices.
TEST_P(GLPrimsByPath, AFullBufferReachesItsLastVertex)
{
    const Path path = GetParam();
    const std::string name = std::string("full_") + pathName(path);
    // 32768 / 4 = 8192 quads fill the buffer exactly.
    const int n = PrimitiveBuffer::kMaxVerts / 4;
    // One quad more than fits, to check that it is refused.
    std::vector<QuadPrim> quads(n + 1);
    for (int i = 0; i < n + 1; ++i) {
        // The other quads span x -40 to -20, left of the 0..64 view; only quad n - 1 covers 20 to
        // 40.
        const float x = i == n - 1 ? 20 : -40;  // all but the last fit are off screen
        quads[i] = QuadPrim(coloured(x, 20, kRed), coloured(x + 20, 20, kRed), coloured(x + 20, 40, kRed),
                            coloured(x, 40, kRed));
    }
    std::vector<DrawablePrim> dps(n + 1);
    PrimitiveBuffer buffer(false, true);
    for (int i = 0; i < n + 1; ++i) {
        dps[i] = DrawablePrim(&quads[i], 4);
        // add accepts the first n quads and refuses quad n, leaving the buffer at its limit.
        EXPECT_EQ(buffer.add(dps[i]), i < n) << i;
    }
    EXPECT_EQ(buffer.numVerts(), PrimitiveBuffer::kMaxVerts);
    prepare(buffer, path);
    if (path == Path::kArrays) {
        // Its vertices are numbered 32764 to 32767, the highest in the buffer and still within
        // 16-bit indices.
        EXPECT_EQ(dps[n - 1].firstVertex(), PrimitiveBuffer::kMaxVerts - 4);
    }
    buffer.select(dps[n - 1]);
    buffer.drawColorPos(&d_window, PrimKind::kQuads);
    expectPixels({{30, 30, kRed}, {10, 30, kBlack}}, name);

    beginFrame(d_window);
    // Unindexed, every quad is drawn; all but one fall off screen, so the picture must match the
    // indexed one.
    buffer.setIndexed(false);
    buffer.drawColorPos(&d_window, PrimKind::kQuads);
    expectPixels({{30, 30, kRed}, {10, 30, kBlack}}, name + "_all");
}

// The name generator makes the instances read Arrays, Immediate and FailedUpload rather than 0, 1
// and 2.
INSTANTIATE_TEST_SUITE_P(Paths, GLPrimsByPath, ::testing::Values(Path::kArrays, Path::kImmediate, Path::kFailedUpload),
                         [](const ::testing::TestParamInfo<Path>& info) { return pathName(info.param); });

TEST_F(GLPrims, RemovalRenumbersTheRemainingPrimitives)
{
    const Rgb colours[6] = {kRed, kGreen, kBlue, kYellow, {255, 0, 255}, {0, 255, 255}};
    std::vector<TriPrim> tris;
    // Triangle i sits at x 2 + 10i, y 20, 8 units wide; probe (4 + 10i, 22) lies inside it.
    for (int i = 0; i < 6; ++i) tris.push_back(triangle(2 + 10.0f * i, 20, 8, colours[i]));
    std::vector<DrawablePrim> dps(6);
    PrimitiveBuffer buffer(false, true);
    for (int i = 0; i < 6; ++i) {
        dps[i] = DrawablePrim(&tris[i], 3);
        ASSERT_TRUE(buffer.add(dps[i]));
    }
    // Collects the first vertices of the elements still filed, skipping the removed one.
    auto firstVertices = [&] {
        std::set<int> s;
        for (const DrawablePrim& dp : dps)
            if (dp.buffer()) s.insert(dp.firstVertex());
        return s;
    };
    buffer.update(&d_window, true);
    // Six three-vertex triangles, numbered in steps of 3 from 0.
    EXPECT_EQ(firstVertices(), (std::set<int>{0, 3, 6, 9, 12, 15}));

    ASSERT_TRUE(buffer.remove(dps[2]));
    buffer.update(&d_window, false);
    EXPECT_FALSE(buffer.usesImmediate());
    EXPECT_EQ(buffer.numVerts(), 15u);
    EXPECT_EQ(buffer.vertices().count(), 15u);
    // After the removal the numbers close up with no gap; which triangle got which number is left
    // to the draws below to check.
    EXPECT_EQ(firstVertices(), (std::set<int>{0, 3, 6, 9, 12}));

    // Drawing each remaining triangle alone, through its new number, draws
    // that triangle and no other.
    for (int i = 0; i < 6; ++i) {
        if (i == 2) continue;
        beginFrame(d_window);
        // The resetting update clears the previous pass's selection, so only triangle i is
        // selected.
        buffer.update(&d_window, true);
        buffer.select(dps[i]);
        buffer.drawColorPos(&d_window, PrimKind::kTriangles);
        std::vector<Probe> probes;
        for (int j = 0; j < 6; ++j) probes.push_back({4 + 10 * j, 22, j == i ? colours[j] : kBlack});
        expectPixels(probes, "renumbered_" + std::to_string(i));
    }
}

TEST_F(GLPrims, AFailedUploadDrawsImmediatelyUntilTheNextChange)
{
    TriPrim tris[3] = {triangle(4, 4, 16, kRed), triangle(24, 4, 16, kGreen), triangle(44, 4, 16, kBlue)};
    DrawablePrim dps[3] = {DrawablePrim(&tris[0], 3), DrawablePrim(&tris[1], 3), DrawablePrim(&tris[2], 3)};
    PrimitiveBuffer buffer(false, false);
    ASSERT_TRUE(buffer.add(dps[0]));
    ASSERT_TRUE(buffer.add(dps[1]));

    // Only this update's upload fails.
    VertexBufferResource::simulateOutOfMemory(true);
    buffer.update(&d_window, true);
    VertexBufferResource::simulateOutOfMemory(false);
    EXPECT_TRUE(buffer.usesImmediate());
    buffer.drawColorPos(&d_window, PrimKind::kTriangles);
    // The third triangle is not yet filed, so (46, 6) stays black.
    expectPixels({{6, 6, kRed}, {26, 6, kGreen}, {46, 6, kBlack}}, "failed_upload");

    buffer.update(&d_window, true);  // no change since: no new attempt
    EXPECT_TRUE(buffer.usesImmediate());

    // The addition changes the buffer, so the next update must try the upload again and now
    // succeed with all 9 vertices.
    ASSERT_TRUE(buffer.add(dps[2]));
    buffer.update(&d_window, true);
    EXPECT_FALSE(buffer.usesImmediate());
    EXPECT_EQ(buffer.vertices().count(), 9u);
    beginFrame(d_window);
    buffer.drawColorPos(&d_window, PrimKind::kTriangles);
    expectPixels({{6, 6, kRed}, {26, 6, kGreen}, {46, 6, kBlue}}, "after_failed_upload");
}

// A buffer object is used as it is by every surface of its sharing group,
// made again (and filled again) in a surface of another group, and made
// again after its group released it.
TEST_F(GLPrims, VertexBuffersFollowTheSharingGroups)
{
    XTestWindow xb(kSize, kSize), xc(kSize, kSize);
    // Heap-made because their lifetime ends with unref below.
    auto* shared = new RenderWindow;
    auto* alone = new RenderWindow;
    // Passing d_window puts this context in d_window's sharing group; alone gets a group of its
    // own.
    ASSERT_TRUE(shared->createWindowContext(xb.native(), &d_window));
    ASSERT_TRUE(alone->createWindowContext(xc.native(), nullptr));
    SharedContext* groupA = d_window.getSharedContext();
    SharedContext* groupC = alone->getSharedContext();
    ASSERT_EQ(shared->getSharedContext(), groupA);
    ASSERT_NE(groupC, groupA);
    // Without buffer objects the buffer holds no resource in any group, so the expectations below
    // follow this flag.
    const bool objects = d_ext->d_vertexBufferObjects;

    TriPrim tri = triangle(8, 8, 40, kGreen);
    DrawablePrim dp(&tri, 3);
    auto* buffer = new PrimitiveBuffer(false, false);
    ASSERT_TRUE(buffer->add(dp));
    auto holds = [&](SharedContext* group) {
        // resource() yields a const reference while hasResource takes a non-const pointer.
        return group->hasResource(const_cast<VertexBufferResource*>(&buffer->vertices().resource()));
    };
    auto drawIn = [&](RenderWindow& w, const std::string& name) {
        beginFrame(w);
        buffer->update(&w, true);
        EXPECT_FALSE(buffer->usesImmediate()) << name;
        EXPECT_EQ(buffer->vertices().usesBufferObject(), objects) << name;
        buffer->drawColorPos(&w, PrimKind::kTriangles);
        expectPixels({{12, 12, kGreen}, {50, 50, kBlack}}, name);
    };

    drawIn(d_window, "group_first");
    const std::uint32_t name = buffer->vertices().bufferId();
    EXPECT_EQ(holds(groupA), objects);

    // Another member of the group: the same object, nothing uploaded.
    const std::uint32_t stamp = buffer->stamp();
    drawIn(*shared, "group_second");
    EXPECT_EQ(buffer->vertices().bufferId(), name);
    EXPECT_EQ(buffer->stamp(), stamp);

    // A surface of its own: the object moves to its group.
    drawIn(*alone, "other_group");
    EXPECT_EQ(holds(groupC), objects);
    // The resource now belongs to group C only.
    EXPECT_FALSE(holds(groupA));

    // Its group goes with its last surface; the buffer is made again where it is drawn next.
    alone->unref();
    EXPECT_EQ(buffer->vertices().resource().d_context, nullptr);
    drawIn(d_window, "group_after_release");
    EXPECT_EQ(holds(groupA), objects);

    // Destroying the buffer deletes its object in the group.
    const std::uint32_t last = buffer->vertices().bufferId();
    // Group A's resource count before the buffer goes, to see one fewer after.
    const std::size_t resources = groupA->resourceCount();
    delete buffer;
    EXPECT_EQ(groupA->resourceCount(), objects ? resources - 1 : resources);
    // Buffer names belong to a sharing group, so a context of group A must be current to ask
    // whether the name still exists.
    ASSERT_TRUE(shared->makeCurrent());
    if (objects) {
        EXPECT_FALSE(d_ext->glIsBufferARB(last));
    }
    // Releases the second surface of group A; d_window goes with the fixture.
    shared->unref();
}

// The model scene's frustum selection: groups filed in an R-tree under their
// boxes; those the view volume meets put their primitives on the draw lists.
TEST_F(GLPrims, FrustumSelectionDrawsTheGroupsInView)
{
    struct Group {
        std::vector<TriPrim> tris;
        std::vector<DrawablePrim> dps;
        BoundingBox3<double> box;
    };
    const Rgb colours[4] = {kRed, kGreen, kBlue, kYellow};
    std::vector<Group> groups(4);
    PrimitiveBuffer buffer(false, true);
    RTree<double, Group*> tree;
    for (int g = 0; g < 4; ++g) {
        // Group g sits in quadrant g (0 bottom left, 1 bottom right, 2 top left, 3 top right), at
        // x and y of 4 or 36.
        const float x = 4 + 32.0f * (g % 2), y = 4 + 32.0f * (g / 2);
        // Two 12-unit triangles, at (x, y) and at (x + 12, y + 12), both inside the group's
        // 24-unit box.
        groups[g].tris = {triangle(x, y, 12, colours[g]), triangle(x + 12, y + 12, 12, colours[g])};
        for (TriPrim& t : groups[g].tris) groups[g].dps.emplace_back(&t, 3);
        for (DrawablePrim& dp : groups[g].dps) ASSERT_TRUE(buffer.add(dp));
        groups[g].box = BoundingBox3<double>(x, y, 0, x + 24, y + 24, 0);
        ASSERT_TRUE(tree.insert(groups[g].box, &groups[g]));
    }
    struct View {
        double x0, y0, x1, y1;
        // shown lists the groups each view must reach: the view over x 0..30 meets the boxes at x
        // 4..28 but not those at 36..60, so groups 0 and 2.
        bool shown[4];
    } views[] = {{0, 0, 64, 64, {true, true, true, true}},
                 {0, 0, 30, 64, {true, false, true, false}},
                 {33, 33, 64, 64, {false, false, false, true}},
                 {0, 20, 64, 64, {true, true, true, true}},  // crosses the lower groups
                 {-10, -10, -5, -5, {false, false, false, false}}};
    for (const View& v : views) {
        beginFrame(d_window);
        // A resetting update clears the previous view's draw list before the query fills it.
        buffer.update(&d_window, true);
        // z -1..1 encloses the flat boxes at z 0.
        const Box3<double> region(TestRegions::box(v.x0, v.y0, -1, v.x1, v.y1, 1).data());
        tree.query(BoxRTreeTest<double>(region),
                   [](Group* g) { PrimitiveBuffer::select(g->dps.data(), g->dps.size()); });
        buffer.drawColorPos(&d_window, PrimKind::kTriangles);
        std::vector<Probe> probes;
        for (int g = 0; g < 4; ++g) {
            // (x, y) lies inside the group's first triangle and (x + 12, y + 12) inside its
            // second.
            const int x = 6 + 32 * (g % 2), y = 6 + 32 * (g / 2);
            probes.push_back({x, y, v.shown[g] ? colours[g] : kBlack});
            probes.push_back({x + 12, y + 12, v.shown[g] ? colours[g] : kBlack});
        }
        // &v - views is the view's index, used to name the picture.
        expectPixels(probes, "frustum_" + std::to_string(&v - views));
    }
}

}  // namespace
