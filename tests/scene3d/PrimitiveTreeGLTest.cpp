// The model viewer's primitive tree drawing on real GL: the two passes,
// textured and plain groups, line widths, round points, the selection hatch
// and outlines, outline mode and wireframe. Every picture is drawn in each
// of the four buffer modes (immediate or vertex arrays, indexed or not); the
// CTest variants run them again with buffer objects or range elements
// hidden, for client arrays and glDrawElements.
#include "AttributeTreeChecker.h"
#include "PixelCheck.h"
#include "PrimTestShapes.h"
#include "TextureTestSupport.h"
#include "XTestWindow.h"

#include "scene3d/surface/RenderWindow.h"
#include "scene3d/image/Texture.h"
#include "scene3d/prim/VestraDrawProps.h"
#include "scene3d/prim/VestraPrimitiveTree.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Draws small scenes of quads, lines and points through a VestraPrimitiveTree into a 160 by 120
// window and compares the read-back pixels with what each drawing feature should leave. The
// parameterised fixture PrimitiveTreeGL creates the context and sets the tree's immediate and
// indexed flags from a Mode. Each test builds shapes, files them all with fileAll, then calls
// frame, which resets GL state, updates the tree, runs the opaque and blended passes and returns
// the back buffer. checkPixels and expectPixel turn expected colours into failures. The second
// fixture, PrimitiveTreePasses, uses RecordingTree, which logs every drawLeaf call, to check which
// groups each pass draws, in which order and with which working flags, without reading pixels.
constexpr int kW = 160;
constexpr int kH = 120;

// Shape colours carry alpha as Rgba8; expected read-back colours use Rgb below, which has no
// alpha.
const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};
const Rgba8 kMagenta{255, 0, 255, 255};
const Rgba8 kWhite{255, 255, 255, 255};

// Expected colour in ints, compared per pixel through near with a tolerance.
struct Rgb {
    int r, g, b;
};
const Rgb kBlack{0, 0, 0};
const Rgb kYellow{255, 255, 0};

// Pattern A: even rows every fourth pixel from 3, odd rows from 1.
bool hatchA(int x, int y)
{
    // For example (3, 0), (7, 0) and (1, 1) are set while (1, 0) and (3, 1) are not.
    return (y % 2 == 0) ? x % 4 == 3 : x % 4 == 1;
}
// Pattern B: like A on rows 0 and 2 of every four, nothing on odd rows.
bool hatchB(int x, int y)
{
    // For example (3, 4) and (1, 2) are set, and every pixel of rows 1 and 3 is clear.
    if (y % 4 == 0) return x % 4 == 3;
    if (y % 4 == 2) return x % 4 == 1;
    return false;
}

struct Box {
    // Half-open on both axes, so Box{10, 10, 70, 70} covers 60 by 60 pixels.
    int x0, y0, x1, y1;  // pixels x0..x1 - 1, y0..y1 - 1
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    // Within `margin` pixels of the box's outline, inside or out.
    bool nearEdge(int x, int y, int margin) const
    {
        // Example: Box{20, 20, 100, 100} with margin 2 gives outer 18..101 and inner 22..97, so x
        // = 19 and x = 21 are near the edge and x = 22 is not.
        const Box outer{x0 - margin, y0 - margin, x1 + margin, y1 + margin};
        const Box inner{x0 + margin, y0 + margin, x1 - margin, y1 - margin};
        return outer.contains(x, y) && !inner.contains(x, y);
    }
};

// Compares every pixel with `expected` (no value: not checked); on a
// mismatch reports the first few and writes the picture.
void checkPixels(const Pixels& p, const std::function<std::optional<Rgb>(int, int)>& expected, int tolerance,
                 const std::string& name)
{
    // Every mismatch is counted, but only the first five are written into the message.
    int bad = 0;
    std::ostringstream first;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::optional<Rgb> want = expected(x, y);
            // A nullopt from `expected` skips the pixel, which is how tests leave edge bands and
            // anti-aliased borders unchecked.
            if (!want || near(p.at(x, y), want->r, want->g, want->b, tolerance)) continue;
            if (bad++ < 5)
                first << " (" << x << ", " << y << ") is " << int(p.at(x, y)[0]) << " " << int(p.at(x, y)[1]) << " "
                      << int(p.at(x, y)[2]) << ", want " << want->r << " " << want->g << " " << want->b << ";";
        }
    // gtest evaluates the streamed message only when the expectation fails, so writePpm writes a
    // picture only for a failing check.
    EXPECT_EQ(bad, 0) << name << ":" << first.str() << " see " << writePpm(p, name);
}

void expectPixel(const Pixels& p, int x, int y, Rgb want, int tolerance, const std::string& name)
{
    // One pixel only, within the tolerance as near judges it; on failure the picture is written
    // under `name`.
    const std::uint8_t* c = p.at(x, y);
    EXPECT_TRUE(near(c, want.r, want.g, want.b, tolerance))
        << name << " at (" << x << ", " << y << "): " << int(c[0]) << " " << int(c[1]) << " " << int(c[2]) << ", want "
        << want.r << " " << want.g << " " << want.b << "; see " << writePpm(p, name);
}

// `name` becomes the test-name suffix and the picture-name suffix; the two flags go straight to
// the tree's setImmediate and setIndexed.
struct Mode {
    const char* name;
    bool immediate;
    bool indexed;
};

class PrimitiveTreeGL : public ::testing::TestWithParam<Mode> {
protected:
    struct Frame {
        float clear = 0.0f;           // grey level of the background
        bool lighting = false;        // GL_LIGHTING on, no light: lit groups come out dark
        bool opaque = true;           // draw the opaque pass
        bool blended = true;          // draw the translucent pass
        // Runs after frame has set its defaults, so it can override them, as the line test does
        // with glLineWidth.
        std::function<void()> setup;  // GL state before the passes
    };

    void SetUp() override
    {
        // A failed ASSERT in SetUp ends the test before its body runs, so without an X display no
        // GL call is made.
        ASSERT_TRUE(d_x.ok()) << "no X display";
        ASSERT_TRUE(d_window.createWindowContext(d_x.native(), nullptr));
        d_window.setSize(kW, kH);
        ASSERT_TRUE(d_window.makeCurrent());
        // Set before any shape is filed, so the tree's leaves and buffers start with this test's
        // mode.
        d_tree.setImmediate(GetParam().immediate);
        d_tree.setIndexed(GetParam().indexed);
    }

    // The cast relies on the tree still holding its default draw properties, which
    // PrimitiveTreeTest shows are a VestraDrawProps.
    VestraDrawProps& props() { return static_cast<VestraDrawProps&>(*d_tree.getDrawProps()); }

    void fileAll()
    {
        // A failed ASSERT here returns from this helper only; the calling test goes on with
        // whatever was filed.
        for (auto& s : d_shapes.all()) ASSERT_TRUE(d_tree.insert(s->dp));
    }

    // One frame drawn the way the model scene draws; the back buffer read
    // before any swap.
    Pixels frame(const Frame& f)
    {
        EXPECT_TRUE(d_window.makeCurrent());
        // Viewport and glOrtho map one unit to one pixel with the origin at the lower left, so
        // shape coordinates are pixel coordinates.
        glViewport(0, 0, kW, kH);
        glDisable(GL_SCISSOR_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // With near -10 and far 10, a larger z lies closer to the viewer, which is why the quads
        // at z = 1 cover those at z = 0.
        glOrtho(0, kW, 0, kH, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(f.clear, f.clear, f.clear, 1);
        glClearDepth(1);
        glClearStencil(0);
        glDepthMask(GL_TRUE);
        // Depth and stencil are cleared along with colour because the selection drawing uses the
        // stencil buffer.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // LEQUAL lets geometry drawn again at the same depth pass the depth test.
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        // Polygon offset pushes filled faces slightly back, so edges drawn as lines at the same z
        // are not hidden behind their own fill.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
        // Reset on every frame because a previous frame's setup may have left a different line
        // width in force.
        glLineWidth(1);
        glPointSize(1);
        if (f.lighting) glEnable(GL_LIGHTING);
        if (f.setup) f.setup();

        // update runs before either pass, and the indexed-mode selection below runs after it.
        d_tree.update(&d_window, true);
        if (GetParam().indexed)
            for (auto& s : d_shapes.all()) PrimitiveBuffer::select(&s->dp, 1);
        if (f.opaque) {
            EXPECT_TRUE(d_tree.render(&d_window));
        }
        if (f.blended) {
            // Blending is on only around renderBlended and is turned off again, so the opaque pass
            // of the next frame starts without it.
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            EXPECT_TRUE(d_tree.renderBlended(&d_window));
            glDisable(GL_BLEND);
        }
        // Lighting is turned off after the passes so the next frame only has it when its Frame
        // asks.
        glDisable(GL_LIGHTING);
        // Any GL error raised anywhere in the frame fails the test.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readBack(0, 0, kW, kH);
    }

    // Every buffer draws the way the mode says: immediate, or by arrays in a
    // buffer object exactly when the context offers them.
    void expectBufferMode()
    {
        // Whether this context offers vertex buffer objects, which decides where array-mode
        // vertices should live.
        const bool objects = d_window.getExtensions()->d_vertexBufferObjects;
        int buffers = 0;
        d_tree.forEachLeaf([&](PrimitiveTree::Leaf& leaf) {
            for (const auto& b : static_cast<PrimitiveTreeLeaf&>(leaf).buffers()) {
                ++buffers;
                EXPECT_EQ(b->usesImmediate(), GetParam().immediate);
                if (!GetParam().immediate) {
                    // Only array mode is checked for buffer objects; immediate buffers draw
                    // without vertex arrays.
                    EXPECT_EQ(b->vertices().usesBufferObject(), objects);
                }
            }
        });
        // Guards against the check passing because no leaf or buffer existed.
        EXPECT_GT(buffers, 0);
    }

    // Example: name("selected") in the "arrays" mode gives "primtree_selected_arrays".
    std::string name(const char* what) const { return std::string("primtree_") + what + "_" + GetParam().name; }

    // Declared so that the tree (and its buffer objects) goes first, then the
    // primitives, then the context.
    XTestWindow d_x{kW, kH};
    RenderWindow d_window;
    Shapes d_shapes;
    VestraPrimitiveTree d_tree;
};

TEST_P(PrimitiveTreeGL, OpaqueAndTranslucentPasses)
{
    const Box a{10, 10, 70, 70};
    const Box b{40, 40, 110, 100};
    d_shapes.quad(10, 10, 70, 70, 0, kRed);
    // The Look with false as its second value puts this quad in the translucent pass, as the
    // blended_pass case shows; at z = 1 it lies in front of the red quad.
    d_shapes.quad(40, 40, 110, 100, 1, Rgba8{0, 255, 0, 128}, Look{nullptr, false});
    fileAll();

    // Green at alpha 128/255 over red, and over black.
    const Rgb over{127, 128, 0};
    // With alpha 128/255, green over red gives red 255 × 127/255 = 127 and green 128; over the
    // black clear it gives 0, 128, 0.
    const Rgb glass{0, 128, 0};
    // Each case gives the colour of A alone, of the overlap and of B alone; without the opaque
    // pass the overlap shows only the glass over black.
    struct Case {
        const char* what;
        bool opaque, blended;
        Rgb aOnly, both, bOnly;
    } cases[] = {
        {"both_passes", true, true, {255, 0, 0}, over, glass},
        {"opaque_pass", true, false, {255, 0, 0}, {255, 0, 0}, kBlack},
        {"blended_pass", false, true, kBlack, glass, glass},
    };
    // The same filed shapes are drawn three times, only the enabled passes changing.
    for (const Case& c : cases) {
        Frame f;
        f.opaque = c.opaque;
        f.blended = c.blended;
        const Pixels p = frame(f);
        checkPixels(
            p,
            [&](int x, int y) -> std::optional<Rgb> {
                const bool inA = a.contains(x, y), inB = b.contains(x, y);
                if (inA && inB) return c.both;
                if (inA) return c.aOnly;
                if (inB) return c.bOnly;
                return kBlack;
            },
            3, name(c.what));
    }
    // Checked after the frames, once update has run for the buffers.
    expectBufferMode();
}

TEST_P(PrimitiveTreeGL, TexturedAndPlainGroups)
{
    // The quad below is 64 pixels square like the image, so each texel lands on one pixel and (26,
    // 26), (58, 26), (26, 58) and (58, 58) sit 16 pixels inside each quadrant.
    Held<Image> image(quadrantImage(64, 64));
    Held<Texture> texture(new Texture(image.get()));
    // Compression is turned off so the texels come back within the tolerance of 2.
    texture->setCompress(false);
    Held<Material> material(new Material(texture.get()));
    d_shapes.quad(10, 10, 74, 74, 0, kMagenta, Look{material.get()});
    d_shapes.quad(90, 10, 150, 70, 0, Rgba8{200, 100, 50, 255});
    fileAll();

    const Rgb plain{200, 100, 50};
    Pixels p = frame(Frame());
    // The magenta vertex colour does not show: a textured group draws its texture colour alone.
    expectPixel(p, 26, 26, {255, 0, 0}, 2, name("textured"));
    expectPixel(p, 58, 26, {0, 255, 0}, 2, name("textured"));
    expectPixel(p, 26, 58, {0, 0, 255}, 2, name("textured"));
    expectPixel(p, 58, 58, {255, 255, 0}, 2, name("textured"));
    expectPixel(p, 120, 40, plain, 2, name("textured"));

    // The material's texture as it is when drawn.
    Held<Image> cyan(new Image());
    ASSERT_TRUE(cyan->allocate(16, 16, 24));
    fillImage(*cyan, [](std::uint32_t, std::uint32_t) { return Rgba{0, 255, 255, 255}; });
    Held<Texture> other(new Texture(cyan.get()));
    other->setCompress(false);
    // The material keeps the same object but gets a new texture; no shape is refiled, yet the next
    // frame shows cyan.
    material->setTexture(other.get());
    p = frame(Frame());
    expectPixel(p, 26, 26, {0, 255, 255}, 2, name("retextured"));
    expectPixel(p, 58, 58, {0, 255, 255}, 2, name("retextured"));

    // Textures off: the textured group shows its vertex colours.
    props().setTextures(false);
    p = frame(Frame());
    checkPixels(
        p,
        [&](int x, int y) -> std::optional<Rgb> {
            // With textures off, the textured quad falls back to its magenta vertex colour.
            if (Box{10, 10, 74, 74}.contains(x, y)) return Rgb{255, 0, 255};
            if (Box{90, 10, 150, 70}.contains(x, y)) return plain;
            return kBlack;
        },
        2, name("untextured"));
}

TEST_P(PrimitiveTreeGL, LineGroupsTakeTheirWidthAndNoLighting)
{
    struct Case {
        float attribute, inForce;
        // The cases expect attribute + width in force − 1 full rows, for example attribute 3 with
        // 2 in force gives 4 rows.
        int rows;
    } cases[] = {{1, 1, 1}, {5, 1, 5}, {3, 2, 4}, {2, 4, 5}};
    // An odd width is centred on a pixel row, an even one on a row boundary.
    float y = 15;
    std::vector<float> ys;
    for (const Case& c : cases) {
        // Example: the widths 1, 5, 4 and 5 put the lines at y = 15.5, 40.5, 65.0 and 90.5.
        ys.push_back(y + (c.rows % 2 ? 0.5f : 0.0f));
        // Lines run from x = 10.5 to 150.5, so column 80, where the rows are counted, lies well
        // inside each.
        d_shapes.line(10.5f, ys.back(), 150.5f, ys.back(), 0, kWhite, Look{nullptr, true, c.attribute});
        // A 25-pixel spacing keeps each scan window of base ± 6 clear of the neighbouring lines.
        y += 25;
    }
    // A lit face: with lighting on and no light it comes out dark.
    d_shapes.quad(130, 100, 150, 118, 0, kWhite);
    fileAll();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Frame f;
        f.lighting = true;
        // The lambda captures `c` by reference, which holds because frame runs it within this same
        // iteration.
        f.setup = [&] { glLineWidth(c.inForce); };
        const Pixels p = frame(f);
        // Example: 40.5 gives base 40, and rows 34..46 are scanned.
        const int base = static_cast<int>(ys[i]);
        int rows = 0;
        for (int row = base - 6; row <= base + 6; ++row) {
            const std::uint8_t* px = p.at(80, row);
            if (near(px, 255, 255, 255, 2))
                ++rows;
            else
                EXPECT_TRUE(near(px, 0, 0, 0, 2)) << "partly covered row " << row;
        }
        EXPECT_EQ(rows, c.rows) << "width attribute " << c.attribute << " with " << c.inForce << " in force; see "
                                << writePpm(p, name("lines"));
        const std::uint8_t* face = p.at(140, 110);
        // The dark face shows lighting really was on during the frame, so the white line rows show
        // the line groups were drawn unlit.
        EXPECT_LT(face[0], 128) << "the face is lit; see " << writePpm(p, name("lines"));
    }
}

TEST_P(PrimitiveTreeGL, PointGroupsAreRoundAndUnlit)
{
    // The last Look value is the point size: 9 for this point and 3 for the next.
    d_shapes.point(40.5f, 60.5f, 0, kWhite, Look{nullptr, true, 1, 9});
    d_shapes.point(100.5f, 60.5f, 0, kWhite, Look{nullptr, true, 1, 3});
    fileAll();
    Frame f;
    f.lighting = true;
    const Pixels p = frame(f);
    const std::string n = name("points");
    expectPixel(p, 40, 60, {255, 255, 255}, 2, n);
    // Three pixels from the centre lies inside the disc of radius 4.5; the looser tolerance allows
    // for smoothing at its rim.
    expectPixel(p, 43, 60, {255, 255, 255}, 40, n);  // inside the disc, on its axis
    expectPixel(p, 40, 63, {255, 255, 255}, 40, n);
    // The corners of the 9 x 9 square lie outside the disc.
    for (int dx : {-4, 4})
        for (int dy : {-4, 4}) expectPixel(p, 40 + dx, 60 + dy, {0, 0, 0}, 40, n);
    // Size 3: nothing two pixels out.
    expectPixel(p, 100, 60, {255, 255, 255}, 40, n);
    // Size 3 gives a radius of 1.5, so a pixel two out stays black.
    expectPixel(p, 102, 60, {0, 0, 0}, 2, n);
    expectPixel(p, 100, 62, {0, 0, 0}, 2, n);
}

TEST_P(PrimitiveTreeGL, SelectedGroupIsHatchedExactlyOverItsPixels)
{
    const Box s{20, 20, 100, 100};
    const Box u{60, 60, 140, 110};
    // The last two Look values, both true, make this the shown, selected group the test is about.
    d_shapes.quad(20, 20, 100, 100, 0, kRed, Look{nullptr, true, 1, 1, true, true});
    d_shapes.quad(60, 60, 140, 110, 1, kBlue);  // in front, covering a corner of it
    fileAll();
    const Pixels p = frame(Frame());
    checkPixels(
        p,
        [&](int x, int y) -> std::optional<Rgb> {
            // The blue quad wins everywhere it covers, the overlap included, so neither hatch nor
            // outline is drawn over it.
            if (u.contains(x, y)) return Rgb{0, 0, 255};
            // The outline band, four pixels wide around the edge, is not checked here; its width
            // is counted below.
            if (s.nearEdge(x, y, 2)) return std::nullopt;  // the outline
            if (s.contains(x, y)) return hatchA(x, y) ? kYellow : Rgb{255, 0, 0};
            return kBlack;
        },
        2, name("selected"));
    // The 3-pixel outline where the edge is in sight, not where it is covered.
    auto yellow = [&](int x, int y) { return near(p.at(x, y), 255, 255, 0, 2); };
    // Row 40 has hatch pixels at x = 23 and 27, but the runs stop at the first non-yellow pixel,
    // so only the outline run is counted.
    int across = yellow(19, 40) ? 1 : 0;  // the run through the pixel just outside the left edge
    for (int x = 18; x > 10 && yellow(x, 40); --x) ++across;
    for (int x = 20; x < 30 && yellow(x, 40); ++x) ++across;
    int up = 0;  // no hatch pixel in column 40
    // Every yellow pixel in the column is counted, contiguous or not, which is only sound because
    // hatchA never sets column 40.
    for (int y = 14; y <= 26; ++y) up += yellow(40, y) ? 1 : 0;
    EXPECT_EQ(across, 3) << "left edge; see " << writePpm(p, name("selected"));
    EXPECT_EQ(up, 3) << "bottom edge; see " << writePpm(p, name("selected"));
    // (100, 80) lies just outside the selected quad's right edge and inside the blue quad, where
    // an outline would be covered.
    expectPixel(p, 100, 80, {0, 0, 255}, 2, name("selected"));
}

TEST_P(PrimitiveTreeGL, HiddenSelectedGroupIsASparseHatchAndHiddenOnesVanish)
{
    const Box h{20, 20, 80, 80};
    // Selected but not shown; the next quad and line are neither selected nor shown.
    d_shapes.quad(20, 20, 80, 80, 0, kRed, Look{nullptr, true, 1, 1, true, false});
    d_shapes.quad(100, 20, 150, 80, 0, kBlue, Look{nullptr, true, 1, 1, false, false});
    d_shapes.line(100.5f, 100.5f, 150.5f, 100.5f, 0, kBlue, Look{nullptr, true, 1, 1, false, false});
    fileAll();
    const Pixels p = frame(Frame());
    checkPixels(
        p,
        [&](int x, int y) -> std::optional<Rgb> {
            if (h.nearEdge(x, y, 2)) return std::nullopt;
            // The red fill is not drawn at all: only the sparse hatch and the outline appear, and
            // the blue shape and line at the right leave nothing.
            if (h.contains(x, y)) return hatchB(x, y) ? kYellow : kBlack;
            return kBlack;
        },
        2, name("hidden_selected"));
    // A pixel on the left edge, inside the band skipped above, must carry the outline.
    expectPixel(p, 20, 50, kYellow, 2, name("hidden_selected"));
}

TEST_P(PrimitiveTreeGL, OutlinesDrawBlackEdgesOverShownGroups)
{
    props().setOutlines(true);
    d_shapes.quad(20.5f, 20.5f, 100.5f, 100.5f, 0, kBlue);
    fileAll();
    Frame f;
    // A grey clear of 0.5 reads back near 128, so black edges stand out from the background.
    f.clear = 0.5f;
    const Pixels p = frame(f);
    const Rgb grey{128, 128, 128};
    checkPixels(
        p,
        [&](int x, int y) -> std::optional<Rgb> {
            // Only the vertical edges in rows 21..99 are checked exactly; the corners and
            // horizontal edges fall in the unchecked band.
            const bool edgeRows = y >= 21 && y <= 99;
            if (edgeRows && (x == 20 || x == 100)) return kBlack;
            if (Box{22, 22, 99, 99}.contains(x, y)) return Rgb{0, 0, 255};
            if (Box{19, 19, 102, 102}.contains(x, y)) return std::nullopt;
            return grey;
        },
        2, name("outlines"));
}

TEST_P(PrimitiveTreeGL, WireframeDrawsShownGroupsAsUnlitLinesAndSelectedOnesAsOutlines)
{
    props().setWireframe(true);
    Held<Image> image(quadrantImage(64, 64));
    Held<Texture> texture(new Texture(image.get()));
    Held<Material> material(new Material(texture.get()));
    // Textured, and drawn with lighting on, yet its edge must show the plain magenta vertex
    // colour.
    d_shapes.quad(20.5f, 20.5f, 70.5f, 70.5f, 0, kMagenta, Look{material.get()});
    d_shapes.quad(90.5f, 20.5f, 140.5f, 70.5f, 0, kRed, Look{nullptr, true, 1, 1, true, true});
    // Selected but not shown; in wireframe it still gets the 3-pixel outline, as checked at row
    // 95.
    d_shapes.quad(90.5f, 80.5f, 140.5f, 110.5f, 0, kBlue, Look{nullptr, true, 1, 1, true, false});
    fileAll();
    Frame f;
    f.lighting = true;
    const Pixels p = frame(f);
    const Box shown{20, 20, 71, 71};
    const Box selected{90, 20, 141, 71};
    const Box hidden{90, 80, 141, 111};
    checkPixels(
        p,
        [&](int x, int y) -> std::optional<Rgb> {
            // Only edge bands are skipped: one pixel either side for the shown quad, two for the
            // outlined ones.
            if (shown.nearEdge(x, y, 1)) return std::nullopt;
            if (selected.nearEdge(x, y, 2) || hidden.nearEdge(x, y, 2)) return std::nullopt;
            return kBlack;  // no fills anywhere
        },
        2, name("wireframe"));
    // Edges: the vertex colour, untextured and unlit; selected ones 3 pixels of yellow.
    expectPixel(p, 20, 45, {255, 0, 255}, 2, name("wireframe"));
    // Three columns of yellow straddling x = 90 on both selected quads.
    for (int x : {89, 90, 91}) {
        expectPixel(p, x, 45, kYellow, 2, name("wireframe"));
        expectPixel(p, x, 95, kYellow, 2, name("wireframe"));
    }
}

// The suffix comes from Mode::name, for example
// Modes/PrimitiveTreeGL.OpaqueAndTranslucentPasses/arrays.
INSTANTIATE_TEST_SUITE_P(Modes, PrimitiveTreeGL,
                         ::testing::Values(Mode{"immediate_indexed", true, true}, Mode{"immediate", true, false},
                                           Mode{"arrays_indexed", false, true}, Mode{"arrays", false, false}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

// Which groups a pass draws, in which order and with which working flags.
class RecordingTree : public VestraPrimitiveTree {
public:
    // The set and kind of the leaf drawn, the working flags passed in, and whether GL lighting was
    // on at entry.
    struct Draw {
        AttributeSet* set;
        std::uint32_t kind;
        bool colors, texCoords, normals, lighting;
    };

    void drawLeaf(RenderSurface* surface, PrimTreeDrawProps& props, PrimitiveTreeLeaf& leaf,
                  std::uint32_t kind) override
    {
        // Recorded before calling the base, so the flags are as drawLeaf receives them, before it
        // changes any.
        d_draws.push_back(Draw{leaf.getAttrSet(), kind, props.getUseColors(), props.getUseTexCoords(),
                               props.getUseNormals(), glIsEnabled(GL_LIGHTING) == GL_TRUE});
        VestraPrimitiveTree::drawLeaf(surface, props, leaf, kind);
    }

    // The drawn sets in call order, which the pass tests compare with an expected order.
    std::vector<AttributeSet*> sets() const
    {
        std::vector<AttributeSet*> out;
        for (const Draw& d : d_draws) out.push_back(d.set);
        return out;
    }

    std::vector<Draw> d_draws;
};

class PrimitiveTreePasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(d_x.ok()) << "no X display";
        ASSERT_TRUE(d_window.createWindowContext(d_x.native(), nullptr));
        d_window.setSize(kW, kH);
        ASSERT_TRUE(d_window.makeCurrent());
        // Lighting is enabled up front, so a Draw with lighting false shows the tree turned it off
        // itself.
        glEnable(GL_LIGHTING);
    }
    VestraDrawProps& props() { return static_cast<VestraDrawProps&>(*d_tree.getDrawProps()); }
    AttributeSet* setOf(Shape& s) { return attributeSetOf(s.dp); }
    void fileAll()
    {
        for (auto& s : d_shapes.all()) ASSERT_TRUE(d_tree.insert(s->dp));
    }
    // The log is cleared first, so each call returns only the draws of that one pass; no update or
    // clear is done here.
    std::vector<AttributeSet*> pass(bool opaque)
    {
        d_tree.d_draws.clear();
        if (opaque)
            d_tree.render(&d_window);
        else
            d_tree.renderBlended(&d_window);
        return d_tree.sets();
    }

    XTestWindow d_x{kW, kH};
    RenderWindow d_window;
    Shapes d_shapes;
    RecordingTree d_tree;
};

TEST_F(PrimitiveTreePasses, EachPassDrawsOnlyItsOwnGroups)
{
    Shape& solid = d_shapes.quad(0, 0, 1, 1, 0, kRed);
    // Translucent quad and translucent line, so the blended pass has two groups to order.
    Shape& glass = d_shapes.quad(0, 0, 1, 1, 0, kRed, Look{nullptr, false});
    Shape& glassLine = d_shapes.line(0, 0, 1, 1, 0, kRed, Look{nullptr, false});
    fileAll();
    EXPECT_EQ(pass(true), std::vector<AttributeSet*>{setOf(solid)});
    // The line's group comes before the quad's group because the blended pass draws in ascending
    // kind.
    EXPECT_EQ(pass(false), (std::vector<AttributeSet*>{setOf(glassLine), setOf(glass)})) << "kinds ascending";

    // Invisible: nothing in either pass.
    d_tree.setVisible(false);
    EXPECT_TRUE(pass(true).empty());
    EXPECT_TRUE(pass(false).empty());
}

TEST_F(PrimitiveTreePasses, WorkingFlagsFollowKindAndTexture)
{
    Held<Image> image(quadrantImage(8, 8));
    Held<Texture> texture(new Texture(image.get()));
    Held<Material> textured(new Material(texture.get()));
    // A material without a texture, which must get the same flags as a face with no material.
    Held<Material> bare(new Material());
    Shape& face = d_shapes.quad(0, 0, 1, 1, 0, kRed);
    Shape& texturedFace = d_shapes.quad(0, 0, 1, 1, 0, kRed, Look{textured.get()});
    Shape& bareFace = d_shapes.quad(0, 0, 1, 1, 0, kRed, Look{bare.get()});
    Shape& line = d_shapes.line(0, 0, 1, 1, 0, kRed);
    Shape& point = d_shapes.point(0, 0, 0, kRed);
    Shape& texturedLine = d_shapes.line(0, 0, 1, 1, 0, kRed, Look{textured.get()});
    fileAll();

    struct Expect {
        Shape* shape;
        bool colors, texCoords, normals;
    };
    auto check = [&](const std::vector<Expect>& expects, const char* what) {
        pass(true);
        ASSERT_EQ(d_tree.d_draws.size(), expects.size()) << what;
        for (const Expect& e : expects) {
            auto it = std::find_if(d_tree.d_draws.begin(), d_tree.d_draws.end(),
                                   [&](const RecordingTree::Draw& d) { return d.set == setOf(*e.shape); });
            ASSERT_NE(it, d_tree.d_draws.end()) << what;
            EXPECT_EQ(it->colors, e.colors) << what << " kind " << it->kind;
            EXPECT_EQ(it->texCoords, e.texCoords) << what << " kind " << it->kind;
            EXPECT_EQ(it->normals, e.normals) << what << " kind " << it->kind;
            // At entry to every drawLeaf lighting is still on, whatever the kind.
            EXPECT_TRUE(it->lighting) << what << ": the handlers leave lighting to drawLeaf";
        }
        // The tree's own properties are never the working copy.
        EXPECT_TRUE(props().getUseColors());
        EXPECT_FALSE(props().getUseTexCoords());
    };
    // Normals are cleared inside drawLeaf, after the recording, for lines and points.
    check({{&face, true, false, true},
           {&bareFace, true, false, true},
           {&texturedFace, false, true, true},
           {&line, true, false, true},
           {&point, true, false, true},
           {&texturedLine, false, true, true}},
          "textures on");
    props().setTextures(false);
    check({{&face, true, false, true},
           {&bareFace, true, false, true},
           {&texturedFace, true, false, true},
           {&line, true, false, true},
           {&point, true, false, true},
           {&texturedLine, true, false, true}},
          "textures off");
    // After a pass the GL state the groups changed is back as before: lighting on, texturing and
    // colour material off.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "restored after unlit groups";
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(PrimitiveTreePasses, SelectionOrderInEachMode)
{
    Shape& us = d_shapes.quad(0, 0, 1, 1, 0, kRed);
    Shape& ss = d_shapes.quad(0, 0, 1, 1, 0, kRed, Look{nullptr, true, 1, 1, true, true});
    Shape& sh = d_shapes.quad(0, 0, 1, 1, 0, kRed, Look{nullptr, true, 1, 1, true, false});
    // Neither selected nor shown, so it appears in no case's order.
    d_shapes.quad(0, 0, 1, 1, 0, kRed, Look{nullptr, true, 1, 1, false, false});  // never drawn
    fileAll();
    AttributeSet *u = setOf(us), *s = setOf(ss), *h = setOf(sh);

    struct Case {
        const char* what;
        bool wireframe, outlines;
        std::vector<AttributeSet*> order;
        std::vector<bool> colors;  // working colour flag of each draw
    } cases[] = {
        // Shown, the selected group marked in the stencil, the hidden one
        // hatched, then both outlined, plain.
        {"plain", false, false, {u, s, h, s, h}, {true, true, false, false, false}},
        {"outlines", false, true, {u, s, h, u, s, h}, {true, true, false, false, false, false}},
        {"wireframe", true, false, {u, s, h}, {true, false, false}},
    };
    for (const Case& c : cases) {
        props().setWireframe(c.wireframe);
        props().setOutlines(c.outlines);
        ASSERT_EQ(pass(true), c.order) << c.what;
        std::vector<bool> colors;
        for (const auto& d : d_tree.d_draws) colors.push_back(d.colors);
        EXPECT_EQ(colors, c.colors) << c.what;
        // In wireframe the shown group u, drawn first, must arrive unlit.
        EXPECT_FALSE(d_tree.d_draws[0].lighting && c.wireframe) << c.what << ": wireframe lines are unlit";
    }
    // Checked after all three cases, the wireframe one last.
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL) << "the selection pass restores what it changed";
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
}

TEST_F(PrimitiveTreePasses, RenderPrunesWhatRemovalsLeftEmpty)
{
    Shape& a = d_shapes.quad(0, 0, 1, 1, 0, kRed);
    Shape& b = d_shapes.quad(0, 0, 1, 1, 0, kRed, Look{nullptr, true, 1, 1, true, true});
    fileAll();
    AttributeTreeChecker<DrawablePrim> checker(d_tree);
    // Removing without pruning leaves b's leaf in the tree with nothing in it.
    ASSERT_TRUE(d_tree.remove(b.dp, false));
    EXPECT_FALSE(checker.check(true)) << "an empty leaf until the next render";
    // Even the blended pass, which draws none of these groups, prunes the empty leaf.
    pass(false);
    EXPECT_TRUE(checker.check(true));
    EXPECT_EQ(d_tree.cachedLeaf(setOf(b)), nullptr);
    ASSERT_TRUE(d_tree.remove(a.dp, false));
    pass(true);
    // Once a is gone too, an opaque pass removes everything: no root and an empty cache.
    EXPECT_EQ(d_tree.getRoot(), nullptr);
    EXPECT_EQ(d_tree.cacheSize(), 0u);
}

}  // namespace
