// Backgrounds, the axes inset and its labels on a real GL window (Xvfb,
// Mesa): what the clearing background clears, the inset panel, the triad
// following the main camera, the labels, and the inset's display lists.
#include "PixelCheck.h"
#include "XTestWindow.h"

#include "scene3d/view/AxesBackground.h"
#include "scene3d/view/AxesCamera.h"
#include "scene3d/view/AxesScene.h"
#include "scene3d/view/Camera2D.h"
#include "scene3d/view/ClearableBackground.h"
#include "scene3d/view/PerspectiveCamera.h"
#include "scene3d/surface/RenderWindow.h"
#include "scene3d/view/Scene.h"
#include "scene3d/gl/SharedContext.h"
#include "scene3d/image/TextRenderer.h"
#include "scene3d/view/theSceneLayout.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 800;   // window side
constexpr int kInset = 120;  // 15% of it
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Reads the frame back before the swap, and any GL error it left.
class FrameLayout : public theSceneLayout {
public:
    // The base bind runs first; the picture read here is the layout's own, taken before
    // d_beforeSwap draws anything, and glGetError comes after the hook, so errors from the hook
    // are reported too.
    bool bind(RenderSurface* surface) override
    {
        const bool ok = theSceneLayout::bind(surface);
        // This keeps the hooks' own glClear and drawing from being clipped by whatever scissor box
        // the layout left enabled.
        glDisable(GL_SCISSOR_TEST);
        // The 160-pixel square covers the inset plus a 40-pixel margin, so the tests can check
        // that nothing is drawn just outside it, for example at kInset + 20.
        d_pixels = readBack(0, 0, kInset + 40, kInset + 40);
        if (d_beforeSwap) d_beforeSwap();
        d_error = glGetError();
        return ok;
    }
    Pixels d_pixels;
    GLenum d_error = GL_NO_ERROR;
    std::function<void()> d_beforeSwap;
};

// Returns a background with one reference that the caller owns; callers release it once a scene
// has taken it.
ClearableBackground* clearing(bool color, bool depth, bool stencil, const float rgba[4], double depthValue,
                              int stencilValue)
{
    auto* bg = new ClearableBackground;
    bg->setClearColor(color);
    bg->setClearDepth(depth);
    bg->setClearStencil(stencil);
    bg->setColor(rgba);
    bg->setDepth(depthValue);
    bg->setStencil(stencilValue);
    return bg;
}

// Up vector (0, 1, 0) made perpendicular to the view direction.
PerspectiveCamera* mainCamera(const double eye[3])
{
    auto* camera = new PerspectiveCamera;
    const double target[3] = {0, 0, 0};
    const double len = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
    const double f[3] = {-eye[0] / len, -eye[1] / len, -eye[2] / len};
    // One Gram-Schmidt step removes from (0, 1, 0) its component along f. For the eye at (0, 0,
    // 10), f is (0, 0, -1) and up stays (0, 1, 0). The eye must not lie on the y axis, where the
    // result would have zero length.
    double up[3] = {-f[1] * f[0], 1 - f[1] * f[1], -f[1] * f[2]};
    const double ulen = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
    for (double& u : up) u /= ulen;
    camera->setEye(eye);
    camera->setTarget(target);
    camera->setUp(up);
    camera->setNear(1.0);
    camera->setFar(100.0);
    camera->setFieldOfView(0.8);
    return camera;
}

using Point = std::array<double, 2>;

// Where a world point lands inside the inset for a main camera, worked out
// here from first principles: the inset looks at the cube's centre from
// three units back along the main view direction, 45 degrees, square.
Point insetPixel(const Camera& main, const double p[3])
{
    const double* e = main.getEye();
    const double* t = main.getTarget();
    // Only the unit direction from eye to target and the up vector enter the result; the eye's
    // position and any zoom do not, which is why a pan that keeps the direction leaves the inset
    // unchanged.
    double d[3] = {t[0] - e[0], t[1] - e[1], t[2] - e[2]};
    const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& v : d) v /= dl;
    const double* up = main.getUp();
    // The inset's eye sits three units back from the cube centre (0.5, 0.5, 0.5) along the main
    // view direction.
    const double eye[3] = {0.5 - 3 * d[0], 0.5 - 3 * d[1], 0.5 - 3 * d[2]};
    // s is the cross product d × up, the inset's right-hand axis.
    double s[3] = {d[1] * up[2] - d[2] * up[1], d[2] * up[0] - d[0] * up[2], d[0] * up[1] - d[1] * up[0]};
    const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (double& v : s) v /= sl;
    const double ul = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
    const double r[3] = {p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]};
    const double x = s[0] * r[0] + s[1] * r[1] + s[2] * r[2];
    // Dividing by up's length makes y a projection onto the unit up vector; this relies on up
    // being perpendicular to d, as mainCamera makes it.
    const double y = (up[0] * r[0] + up[1] * r[1] + up[2] * r[2]) / ul;
    const double z = d[0] * r[0] + d[1] * r[1] + d[2] * r[2];
    // h is the half-height of the view at depth z for a 45-degree field of view, pi/4 radians.
    const double h = z * std::tan(0.7853981633974483 / 2);
    // This maps [-h, h] onto [0, kInset]. For example, the cube centre gives r = 3d, so x = y = 0
    // and the pixel is (60, 60), the middle of the inset.
    return {(x / h * 0.5 + 0.5) * kInset, (y / h * 0.5 + 0.5) * kInset};
}

Point axisPoint(const Camera& main, int axis, double t)
{
    double p[3] = {0, 0, 0};
    p[axis] = t;
    return insetPixel(main, p);
}

bool red(const std::uint8_t* p)
{
    // A saturated red that the grey panel, the green outline and the blue labels all fail.
    return p[0] > 180 && p[1] < 80 && p[2] < 80;
}
bool labelBlue(const std::uint8_t* p)
{
    // Grey pixels have nearly equal channels and so always fail; blue must also lead red and green
    // by more than 100.
    return p[2] > 200 && p[2] - p[0] > 100 && p[2] - p[1] > 100;
}

// Whether any pixel within `radius` of the point passes the test.
bool anyNear(const Pixels& px, const Point& at, int radius, bool (*test)(const std::uint8_t*))
{
    // The search covers a square, not a circle, of side 2 * radius + 1, and skips pixels outside
    // the read-back area.
    const int cx = static_cast<int>(std::floor(at[0])), cy = static_cast<int>(std::floor(at[1]));
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && y >= 0 && x < px.width && y < px.height && test(px.at(x, y))) return true;
    return false;
}

class AxesInset : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(d_x.ok()) << "no X display";
        ASSERT_TRUE(d_window.createWindowContext(d_x.native(), nullptr));
        // The fixture keeps a raw pointer after its own unref, so d_layout stays usable only while
        // the window holds the layout.
        d_layout = new FrameLayout;
        d_window.setSceneLayout(d_layout);
        d_layout->unref();
        d_window.setSize(kSize, kSize);
    }

    void TearDown() override
    {
        for (RefObject* o : d_held) o->unref();
    }

    // This records the creator's reference so that TearDown releases it once the window and layout
    // are done with the object.
    template <class T> T* hold(T* object)
    {
        d_held.push_back(object);
        return object;
    }

    // A black main scene under the inset, which follows `main`; red axes,
    // green outline, blue labels in `font`.
    AxesScene* standardInset(Camera* main, const char* font)
    {
        const float black[4] = {0, 0, 0, 1};
        auto* scene = hold(new Scene);
        // Colour and depth are cleared but not stencil, so the area outside the inset reads as
        // black.
        ClearableBackground* bg = clearing(true, true, false, black, 1.0, 0);
        scene->setBackground(bg);
        bg->unref();
        scene->setCamera(main);
        d_layout->insertLayer(scene, 0, true);

        // main may be null, as in the panel-only test.
        auto* inset = hold(new AxesScene(main));
        const float redColor[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1};
        inset->setAxisColor(redColor);
        inset->setOutlineColor(green);
        inset->setLabelColor(blue);
        inset->setFont(font);
        d_layout->insertLayer(inset, 1, true);
        return inset;
    }

    // Returns a copy of the corner picture captured inside the layout's bind for this render.
    Pixels frame(const std::string& name)
    {
        EXPECT_TRUE(d_window.render());
        EXPECT_EQ(d_layout->d_error, static_cast<GLenum>(GL_NO_ERROR)) << name;
        return d_layout->d_pixels;
    }

    XTestWindow d_x{kSize, kSize};
    RenderWindow d_window;
    FrameLayout* d_layout = nullptr;
    std::vector<RefObject*> d_held;
};

TEST_F(AxesInset, ClearFlagsChooseTheBuffers)
{
    const float base[4] = {0.2f, 0.4f, 0.6f, 1}, redColor[4] = {1, 0, 0, 1};
    struct Case {
        const char* name;
        bool color, depth, stencil;
        int rgb[3];
        double depth01;
        int stencilValue;
    } cases[] = {
        {"none issues no clear", false, false, false, {51, 102, 153}, 0.3, 5},
        {"depth only", false, true, false, {51, 102, 153}, 0.7, 5},
        {"colour only", true, false, false, {255, 0, 0}, 0.3, 5},
        {"stencil only", false, false, true, {51, 102, 153}, 0.3, 9},
        {"all", true, true, true, {255, 0, 0}, 0.7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* lower = new Scene;
        ClearableBackground* lowerBg = clearing(true, true, true, base, 0.3, 5);
        lower->setBackground(lowerBg);
        lowerBg->unref();
        auto* upper = new Scene;
        ClearableBackground* upperBg = clearing(c.color, c.depth, c.stencil, redColor, 0.7, 9);
        upper->setBackground(upperBg);
        upperBg->unref();
        d_layout->insertLayer(lower, 0, false);
        d_layout->insertLayer(upper, 1, false);
        lower->unref();
        upper->unref();

        // -1 lies outside the depth range, so a read that never happens fails the check.
        float depth = -1;
        GLubyte stencil = 0;
        d_layout->d_beforeSwap = [&] {
            glReadPixels(300, 300, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
            glReadPixels(300, 300, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
        };
        Pixels px = frame(c.name);
        // The hook captures these locals by reference, so it is cleared before they leave scope.
        d_layout->d_beforeSwap = nullptr;
        EXPECT_TRUE(near(px.at(150, 150), c.rgb[0], c.rgb[1], c.rgb[2])) << writePpm(px, "clear_flags");
        EXPECT_NEAR(depth, c.depth01, 1e-6);
        EXPECT_EQ(stencil, c.stencilValue);
        // Removing both layers lets each case start from two fresh layers.
        d_layout->removeLayer(upper);
        d_layout->removeLayer(lower);
    }
}

TEST_F(AxesInset, PanelGradientAndBorder)
{
    AxesScene* inset = standardInset(nullptr, kFont);  // no main camera: the panel only
    Pixels px = frame("panel");

    // Border, mid-grey, on the inset's outermost pixels; nothing beyond.
    for (const Point& p : {Point{0, 60}, Point{kInset - 1, 60}, Point{60, 0}, Point{60, kInset - 1}})
        EXPECT_TRUE(near(px.at(int(p[0]), int(p[1])), 128, 128, 128, 2))
            << p[0] << "," << p[1] << " " << writePpm(px, "axes_panel");
    // Just past the border the black of the main scene shows, so the panel covers no more than
    // kInset pixels.
    EXPECT_TRUE(near(px.at(kInset, 60), 0, 0, 0)) << writePpm(px, "axes_panel");
    EXPECT_TRUE(near(px.at(60, kInset), 0, 0, 0)) << writePpm(px, "axes_panel");
    EXPECT_TRUE(near(px.at(kInset + 20, kInset + 20), 0, 0, 0)) << writePpm(px, "axes_panel");

    // Gradient from 0.75 to 1.0 grey, 90% over black; flat vertically.
    auto expected = [](int x, double from, double to, double alpha) {
        // t is taken at the pixel centre. For x = 60, t = 0.504, giving (0.75 + 0.126) * 0.9 * 255
        // = 201.
        const double t = (x + 0.5) / kInset;
        return static_cast<int>(std::lround((from + (to - from) * t) * alpha * 255));
    };
    for (int x : {5, 30, 60, 90, 114}) {
        const int v = expected(x, 0.75, 1.0, 0.9);
        for (int y : {5, 60, 114})
            EXPECT_TRUE(near(px.at(x, y), v, v, v, 3)) << x << "," << y << " " << writePpm(px, "axes_panel");
    }
    // Only the panel: every inset pixel is grey.
    for (int y = 0; y < kInset; ++y)
        for (int x = 0; x < kInset; ++x) {
            const std::uint8_t* p = px.at(x, y);
            // With no main camera no triad or labels are drawn, so every pixel's channels agree
            // within 2.
            ASSERT_TRUE(std::abs(p[0] - p[1]) <= 2 && std::abs(p[1] - p[2]) <= 2)
                << x << "," << y << " " << writePpm(px, "axes_panel");
        }

    // A new colour shows at the next frame.
    const float tint[4] = {0.25f, 0.5f, 1.0f, 1.0f};
    inset->setBackgroundColor(tint);
    px = frame("panel recoloured");
    for (int x : {5, 60, 114}) {
        // With this tint each channel runs from 0.25 below its value up to its value, and the
        // tint's alpha of 1 leaves no 0.9 factor.
        const int r = expected(x, 0.0, 0.25, 1), g = expected(x, 0.25, 0.5, 1), b = expected(x, 0.75, 1.0, 1);
        EXPECT_TRUE(near(px.at(x, 60), r, g, b, 3)) << x << " " << writePpm(px, "axes_panel_recoloured");
    }
    EXPECT_TRUE(near(px.at(0, 60), 64, 0, 128, 2)) << writePpm(px, "axes_panel_recoloured");
}

TEST_F(AxesInset, TriadTurnsWithTheOrbitAndIgnoresPanAndZoom)
{
    const double eye[3] = {6, 4, 10};
    PerspectiveCamera* main = hold(mainCamera(eye));
    standardInset(main, "");
    const Pixels a = frame("start");

    // These samples lie between the origin, where all axes meet, and the tips, where the labels
    // are drawn.
    const double ts[] = {0.3, 0.5, 0.7};
    for (int axis = 0; axis < 3; ++axis)
        for (double t : ts)
            EXPECT_TRUE(anyNear(a, axisPoint(*main, axis, t), 2, red))
                << axis << " " << t << " " << writePpm(a, "axes_triad_start");

    // Pan (eye and target together) and zoom: the inset does not move.
    const double pannedEye[3] = {8, 3, 13}, pannedTarget[3] = {2, -1, 3};
    // The new eye-to-target vector, (2, -1, 3) - (8, 3, 13) = (-6, -4, -10), is the same as
    // before, so only a pan has happened.
    main->setEye(pannedEye);
    main->setTarget(pannedTarget);
    const double centre[2] = {0.2, 0.1};
    main->setZoom(2.5, centre);
    const Pixels b = frame("panned");
    int differing = 0;
    for (int y = 0; y < kInset; ++y)
        for (int x = 0; x < kInset; ++x)
            if (!near(a.at(x, y), b.at(x, y)[0], b.at(x, y)[1], b.at(x, y)[2], 0)) ++differing;
    EXPECT_EQ(differing, 0) << writePpm(b, "axes_triad_panned");

    // A quarter turn about the up vector turns the triad with it.
    const double upAxis[3] = {0, 1, 0};
    main->orbit(1.5707963267948966, upAxis);
    const Pixels c = frame("orbited");
    for (int axis = 0; axis < 3; ++axis)
        for (double t : ts)
            EXPECT_TRUE(anyNear(c, axisPoint(*main, axis, t), 2, red))
                << axis << " " << t << " " << writePpm(c, "axes_triad_orbited");

    // Where the axes were before, unless they pass there now too, no axis is drawn.
    PerspectiveCamera* before = hold(mainCamera(eye));
    int checked = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (double t : ts) {
            const Point old = axisPoint(*before, axis, t);
            double nearest = 1e9;
            for (int other = 0; other < 3; ++other)
                for (int i = 0; i <= 100; ++i) {
                    const Point now = axisPoint(*main, other, i / 100.0);
                    nearest = std::min(nearest, std::hypot(now[0] - old[0], now[1] - old[1]));
                }
            if (nearest < 8) continue;
            ++checked;
            EXPECT_FALSE(anyNear(c, old, 1, red)) << axis << " " << t << " " << writePpm(c, "axes_triad_orbited");
        }
    EXPECT_GE(checked, 4);  // the turn moved most of the triad
}

TEST_F(AxesInset, LabelsSitNearTheirTips)
{
    const double eye[3] = {6, 4, 10};
    PerspectiveCamera* main = hold(mainCamera(eye));
    AxesScene* inset = standardInset(main, kFont);
    Pixels px = frame("labels");

    // A label's glyph lies above and right of its anchor, within its face size.
    std::vector<Point> anchors;
    // t = 1.1 puts each anchor just past the tip of its unit axis.
    for (int axis = 0; axis < 3; ++axis) anchors.push_back(axisPoint(*main, axis, 1.1));
    auto inWindow = [](const Point& anchor, int x, int y) {
        return x >= anchor[0] - 3 && x <= anchor[0] + 16 && y >= anchor[1] - 5 && y <= anchor[1] + 16;
    };
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        ASSERT_TRUE(anchors[i][0] > 2 && anchors[i][0] < kInset - 2 && anchors[i][1] > 2 && anchors[i][1] < kInset - 2);
        // Keeping anchors more than 20 pixels apart means a blue pixel counts toward the right
        // label.
        for (std::size_t j = 0; j < i; ++j)  // the windows are apart, so a label is told from the others
            ASSERT_GT(std::max(std::abs(anchors[i][0] - anchors[j][0]), std::abs(anchors[i][1] - anchors[j][1])), 20);
    }
    std::vector<int> counts(3, 0);
    int stray = 0;
    for (int y = 0; y < kInset; ++y)
        for (int x = 0; x < kInset; ++x) {
            if (!labelBlue(px.at(x, y))) continue;
            bool found = false;
            for (int i = 0; i < 3; ++i)
                if (inWindow(anchors[i], x, y)) {
                    ++counts[i];
                    found = true;
                }
            // Blue in no label's window counts as stray; a pixel inside two windows counts for
            // both.
            if (!found) ++stray;
        }
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(counts[i], 6) << "label "
                                << "XYZ"[i] << " " << writePpm(px, "axes_labels");
    EXPECT_EQ(stray, 0) << writePpm(px, "axes_labels");
    EXPECT_TRUE(inset->textRenderer()->isCreated());
    EXPECT_TRUE(inset->textRenderer()->hasFont());

    // A font file that cannot be opened: the font goes at once, nothing is
    // drawn, nothing fails; the triad stays.
    inset->setFont("/nonexistent/NoSuchFont.ttf");
    // The renderer is dropped as soon as the font is set, before any frame is drawn.
    EXPECT_FALSE(inset->textRenderer()->isCreated());
    px = frame("no font");
    // The next frame creates the renderer again, now without a font.
    EXPECT_TRUE(inset->textRenderer()->isCreated());
    EXPECT_FALSE(inset->textRenderer()->hasFont());
    int blue = 0;
    for (int y = 0; y < kInset; ++y)
        for (int x = 0; x < kInset; ++x) blue += labelBlue(px.at(x, y)) ? 1 : 0;
    EXPECT_EQ(blue, 0) << writePpm(px, "axes_no_font");
    EXPECT_TRUE(anyNear(px, axisPoint(*main, 0, 0.5), 2, red)) << writePpm(px, "axes_no_font");

    // The font comes back at the next bind.
    inset->setFont(kFont);
    px = frame("font again");
    EXPECT_TRUE(inset->textRenderer()->hasFont());
    // Offset 5, 5 from the x anchor with radius 7 falls inside that label's window.
    EXPECT_TRUE(anyNear(px, Point{anchors[0][0] + 5, anchors[0][1] + 5}, 7, labelBlue))
        << writePpm(px, "axes_font_again");
}

TEST_F(AxesInset, DisplayListsFollowTheGroupOfContexts)
{
    const double eye[3] = {6, 4, 10};
    PerspectiveCamera* main = hold(mainCamera(eye));
    AxesScene* inset = standardInset(main, kFont);
    auto* panel = dynamic_cast<AxesBackground*>(inset->getBackground());
    ASSERT_NE(panel, nullptr);
    const Pixels first = frame("first");
    SharedContext* group = d_window.getSharedContext();
    EXPECT_TRUE(inset->isListCompiled());
    EXPECT_TRUE(panel->isListCompiled());
    // The lists belong to the group of contexts of the window that drew them.
    EXPECT_EQ(inset->list().d_context, group);
    EXPECT_TRUE(group->hasResource(const_cast<ListResource*>(&inset->list())));
    EXPECT_TRUE(group->hasResource(const_cast<ListResource*>(&panel->list())));
    EXPECT_TRUE(group->hasResource(inset->textRenderer()));

    // A colour change records the triad anew.
    const float yellow[4] = {1, 1, 0, 1};
    inset->setAxisColor(yellow);
    // Changing the colour invalidates the compiled triad, and the next frame records it again.
    EXPECT_FALSE(inset->isListCompiled());
    Pixels px = frame("yellow");
    EXPECT_TRUE(inset->isListCompiled());
    auto isYellow = [](const std::uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] < 80; };
    // The unary plus turns the captureless lambda into the plain function pointer anyNear takes.
    EXPECT_TRUE(anyNear(px, axisPoint(*main, 1, 0.5), 2, +isYellow)) << writePpm(px, "axes_yellow");
    EXPECT_FALSE(anyNear(px, axisPoint(*main, 1, 0.5), 2, red));
    const float redColor[4] = {1, 0, 0, 1};
    // Red is set back so that the second window's picture can be compared with the first frame.
    inset->setAxisColor(redColor);

    // Drawn in another window with a group of its own, the lists and the
    // font move there and the picture is the same.
    XTestWindow x2(kSize, kSize);
    RenderWindow second;
    // A null share argument gives this window a group of its own, as the next assertion checks.
    ASSERT_TRUE(second.createWindowContext(x2.native(), nullptr));
    ASSERT_NE(second.getSharedContext(), group);
    second.setSceneLayout(d_layout);
    second.setSize(kSize, kSize);
    ASSERT_TRUE(second.render());
    // d_pixels was filled during this render, because the same layout object is bound to the
    // second window.
    const Pixels other = d_layout->d_pixels;
    EXPECT_EQ(inset->list().d_context, second.getSharedContext());
    EXPECT_EQ(panel->list().d_context, second.getSharedContext());
    EXPECT_EQ(inset->textRenderer()->d_context, second.getSharedContext());
    // Moving the resources to the new group leaves the old group with none.
    EXPECT_EQ(group->resourceCount(), 0u);
    int differing = 0;
    for (int y = 0; y < kInset; ++y)
        for (int x = 0; x < kInset; ++x)
            if (!near(first.at(x, y), other.at(x, y)[0], other.at(x, y)[1], other.at(x, y)[2], 1)) ++differing;
    EXPECT_EQ(differing, 0) << writePpm(other, "axes_second_window");

    // When that window goes, its group releases them.
    EXPECT_TRUE(second.freeResources());
    EXPECT_FALSE(inset->list().exists());
    EXPECT_FALSE(panel->list().exists());
    EXPECT_FALSE(inset->textRenderer()->isCreated());
    // This detaches the shared layout before the second window goes out of scope.
    second.setSceneLayout(nullptr);
}

TEST_F(AxesInset, TextAtItsWindowPositionPlusOffsetsAndDepthTested)
{
    const double eye[3] = {0, 0, 10};
    PerspectiveCamera* camera = hold(mainCamera(eye));
    camera->setViewport(Viewport(0, 0, kSize, kSize));
    auto* text = hold(new TextRenderer);
    const float blue[4] = {0, 0, 1, 1};
    text->setFont(kFont, blue, 12);
    text->setCamera(camera);
    text->setOffsets(10, -20, 0, 0);

    struct Case {
        const char* name;
        double clearDepth;
        bool drawn;
    } cases[] = {{"in front of the cleared depth", 1.0, true}, {"behind it", 0.4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels px;
        bool begun = false;
        d_layout->d_beforeSwap = [&] {
            glViewport(0, 0, kSize, kSize);
            glClearColor(1, 1, 1, 1);
            glClearDepth(c.clearDepth);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            begun = text->begin(&d_window);
            text->setPosition(100.4, 200.5, 0.5);  // 110.4 -> 110, 180.5 -> 181
            text->drawText("X");
            text->end();
            // The 200 x 240 read covers the glyph placed near (110, 181) with room above it.
            px = readBack(0, 0, 200, 240);
        };
        frame(c.name);
        d_layout->d_beforeSwap = nullptr;
        ASSERT_TRUE(begun);
        // maxX stays -1 when no blue pixel is found, which is the hidden case.
        int minX = 1000, minY = 1000, maxX = -1, maxY = -1;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                if (labelBlue(px.at(x, y))) {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                }
        if (!c.drawn) {
            EXPECT_EQ(maxX, -1) << writePpm(px, "text_hidden");
            continue;
        }
        // 12 points is a 16-pixel face: the capital's box starts at the
        // raster position and stands about 12 pixels tall on it.
        EXPECT_GE(minX, 110) << writePpm(px, "text_position");
        // Two pixels of slack allow for the glyph's left bearing.
        EXPECT_LE(minX, 112) << writePpm(px, "text_position");
        EXPECT_EQ(minY, 181) << writePpm(px, "text_position");
        EXPECT_GE(maxY - minY + 1, 10);
        EXPECT_LE(maxY - minY + 1, 13);
        EXPECT_GE(maxX - minX + 1, 8);
    }

    // Without a camera nothing begins, and drawing then does nothing.
    text->setCamera(nullptr);
    // Without a camera, begin refuses, and drawText and end must then do nothing harmful.
    d_layout->d_beforeSwap = [&] {
        EXPECT_FALSE(text->begin(&d_window));
        text->drawText("X");
        text->end();
    };
    frame("no camera");
    d_layout->d_beforeSwap = nullptr;
}

TEST_F(AxesInset, Camera2DIsPixelAligned)
{
    Camera2D camera;
    Pixels px;
    d_layout->d_beforeSwap = [&] {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // A failing ASSERT inside the hook returns only from the lambda, not from the test.
        ASSERT_TRUE(camera.bind(&d_window));
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        glDisable(GL_DEPTH_TEST);
        glColor3f(1, 1, 1);
        // With pixel-aligned units the rectangle covers pixels 10 to 29 in x and 20 to 39 in y, so
        // the checks below probe both inside corners and the pixels just beyond each edge.
        glRectd(10, 20, 30, 40);
        px = readBack(0, 0, 64, 64);
    };
    frame("2d");
    EXPECT_TRUE(near(px.at(10, 20), 255, 255, 255)) << writePpm(px, "camera2d");
    EXPECT_TRUE(near(px.at(29, 39), 255, 255, 255)) << writePpm(px, "camera2d");
    EXPECT_TRUE(near(px.at(9, 20), 0, 0, 0)) << writePpm(px, "camera2d");
    EXPECT_TRUE(near(px.at(30, 39), 0, 0, 0)) << writePpm(px, "camera2d");
    EXPECT_TRUE(near(px.at(29, 40), 0, 0, 0)) << writePpm(px, "camera2d");
    // With no surface, bind fails.
    EXPECT_FALSE(camera.bind(nullptr));
}

}  // namespace
