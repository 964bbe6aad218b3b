// The axes inset without GL: the model viewer layout's inset square, the
// axes camera following its main camera, and the Java records of the
// clearing background, the text renderer, the axes scene and the layout.
#include "bridge/BatchBuilder.h"
#include "bridge/NativeManager.h"
#include "scene3d/view/AxesBackground.h"
#include "scene3d/view/AxesCamera.h"
#include "scene3d/view/AxesScene.h"
#include "scene3d/view/Layer.h"
#include "scene3d/view/PerspectiveCamera.h"
#include "scene3d/surface/RenderSurface.h"
#include "scene3d/image/TextRenderer.h"
#include "scene3d/java/nbAxesScene.h"
#include "scene3d/java/nbClearableBackground.h"
#include "scene3d/java/nbTextRenderer.h"
#include "scene3d/java/nbtheSceneLayout.h"

#include "support/StubSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Layers that log their draws instead of drawing.
class LoggedLayer : public Layer {
public:
    // The opaque flag is assigned in the body because d_opaque belongs to the Layer base, and a
    // base-class member cannot be named in a derived initializer list.
    LoggedLayer(std::string name, std::vector<std::string>* log, bool opaque) : d_name(std::move(name)), d_log(log)
    {
        d_opaque = opaque;
    }
    // Logs the name, then defers to IBindable::bind and returns its result. The log therefore
    // lists the layers the layout actually binds, in the order it binds them.
    bool bind(RenderSurface* surface) override
    {
        d_log->push_back(d_name);
        return IBindable::bind(surface);
    }
    std::string d_name;
    // Not owned. In the opacity test the log is declared before the surface that ends up holding
    // the layers, so the log outlives every layer that writes to it.
    std::vector<std::string>* d_log;
};

// Same logging as LoggedLayer, but derived from AxesScene. The layout therefore treats it as an
// inset and gives it the corner square rather than the whole area.
class LoggedInset : public AxesScene {
public:
    LoggedInset(std::string name, std::vector<std::string>* log, bool opaque) : d_name(std::move(name)), d_log(log)
    {
        d_opaque = opaque;
    }
    bool bind(RenderSurface* surface) override
    {
        d_log->push_back(d_name);
        return IBindable::bind(surface);
    }
    std::string d_name;
    std::vector<std::string>* d_log;
};

// The table's sides match 15% of the shorter side, rounded down: 1000 x 600 gives 600 * 0.15 = 90;
// 7 x 100 gives 1.05, so 1; 6 x 6 gives 0.9, so 0; an empty surface gives an empty square.
TEST(TheSceneLayout, InsetSquareInTheCornerOthersWhole)
{
    struct Case {
        std::uint32_t width, height;
        int side;
    } cases[] = {{1000, 600, 90}, {600, 1000, 90}, {10, 10, 1}, {6, 6, 0}, {0, 0, 0}, {7, 100, 1}, {4000, 3000, 450}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(theSceneLayout::insetViewport(c.width, c.height), Viewport(0, 0, c.side, c.side));

        std::vector<std::string> log;
        // The objects are released with unref rather than deleted, because the layout also keeps
        // references to the layers inserted into it.
        auto* layout = new theSceneLayout;
        auto* main = new LoggedLayer("main", &log, false);
        auto* inset = new AxesScene;
        layout->insertLayer(main, 0, false);
        layout->insertLayer(inset, 1, true);
        layout->setSize(c.width, c.height);
        // The whole layer gets the full surface at the origin; width and height are cast because
        // Viewport holds ints.
        EXPECT_EQ(main->getViewport(), Viewport(0, 0, static_cast<int>(c.width), static_cast<int>(c.height)));
        EXPECT_EQ(inset->getViewport(), Viewport(0, 0, c.side, c.side));
        // The scene hands the square on to its camera and panel.
        EXPECT_EQ(inset->getCamera()->getViewport(), inset->getViewport());
        EXPECT_EQ(inset->getBackground()->d_viewport, inset->getViewport());
        main->unref();
        inset->unref();
        layout->unref();
    }
}

// In the expected logs, an opaque layer hides only the layers below it whose area lies inside its
// own. The corner square lies inside a whole layer, but a whole layer never lies inside the
// square.
TEST(TheSceneLayout, OpaqueInsetHidesOnlyWhatLiesInsideIt)
{
    struct Case {
        const char* name;
        std::vector<std::pair<bool, bool>> layers;  // is an inset, opaque
        std::vector<std::string> drawn;
    } cases[] = {
        {"covering inset hides nothing larger", {{false, false}, {true, true}}, {"0", "1"}},
        {"covering inset hides an inset below", {{false, false}, {true, false}, {true, true}}, {"0", "2"}},
        {"covering whole layer hides the inset", {{true, false}, {false, true}}, {"1"}},
        {"nothing opaque", {{false, false}, {true, false}}, {"0", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto* layout = new theSceneLayout;
        // Index i places each layer above the earlier ones; the expected logs show binding runs
        // from index 0 upward, skipping the layers that are hidden.
        for (std::size_t i = 0; i < c.layers.size(); ++i) {
            Layer* layer;
            if (c.layers[i].first)
                layer = new LoggedInset(std::to_string(i), &log, c.layers[i].second);
            else
                layer = new LoggedLayer(std::to_string(i), &log, c.layers[i].second);
            layout->insertLayer(layer, i, false);
            // The layer stays alive through the layout's reference once the test drops its own.
            layer->unref();
        }
        StubSurface surface;
        surface.setSize(1000, 600);
        surface.setSceneLayout(layout);
        // The layout is still used below, so the surface must be keeping it alive after this
        // unref.
        layout->unref();
        // ASSERT rather than EXPECT, so that a failed frame set-up stops the case before bind
        // runs.
        ASSERT_TRUE(surface.prepareFrame());
        EXPECT_TRUE(layout->bind(&surface));
        EXPECT_EQ(log, c.drawn);
    }
}

// Divides each component by the Euclidean length; for example (0, 0, -10) becomes (0, 0, -1).
void normalised(const double* v, double* out)
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) out[i] = v[i] / l;
}

// The inset eye expected for a main camera: three units back from the
// cube's centre along the main view direction.
void expectFollows(AxesCamera& axes, const Camera& main)
{
    // Called only for its side effect: reading the matrix brings the axes camera up to date with
    // its main camera before the eye is compared. The result is discarded.
    axes.getViewProjectionMatrix();
    const double d[3] = {main.getTarget()[0] - main.getEye()[0], main.getTarget()[1] - main.getEye()[1],
                         main.getTarget()[2] - main.getEye()[2]};
    double n[3];
    normalised(d, n);
    for (int i = 0; i < 3; ++i) {
        // The eye sits three units back from the cube centre (0.5, 0.5, 0.5) against the view
        // direction. Looking down -z gives n = (0, 0, -1), so the eye is (0.5, 0.5, 3.5). The up
        // vector is copied unchanged.
        EXPECT_NEAR(axes.getEye()[i], 0.5 - 3.0 * n[i], 1e-12) << i;
        EXPECT_EQ(axes.getUp()[i], main.getUp()[i]) << i;
        EXPECT_EQ(axes.getTarget()[i], 0.5);
    }
}

// Returns a new camera holding a single reference, which the caller must unref. Its 800 x 600
// viewport and 0.8 field of view differ from what the axes camera uses, so the test can show those
// values are not inherited.
PerspectiveCamera* mainCamera(const double eye[3], const double target[3], const double up[3])
{
    auto* camera = new PerspectiveCamera;
    camera->setEye(eye);
    camera->setTarget(target);
    camera->setUp(up);
    camera->setNear(1.0);
    camera->setFar(100.0);
    camera->setFieldOfView(0.8);
    camera->setViewport(Viewport(0, 0, 800, 600));
    return camera;
}

TEST(AxesCamera, FollowsTheMainDirectionOnly)
{
    const double eye[3] = {0, 0, 10}, target[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    PerspectiveCamera* main = mainCamera(eye, target, up);
    AxesCamera axes(main);
    // The axes camera keeps a reference to its main camera, which raises the count from 1 to 2.
    EXPECT_EQ(main->refCount(), 2);
    // The axes camera uses a square aspect, a quarter-pi field of view and a near/far of 1.5/4,
    // whatever the main camera's 4:3 viewport, 0.8 angle and 1/100 range.
    EXPECT_EQ(axes.getAspect(), 1.0);
    EXPECT_EQ(axes.getFieldOfViewInUse(), 0.7853981633974483);
    EXPECT_EQ(axes.getNear(), 1.5);
    EXPECT_EQ(axes.getFar(), 4.0);
    expectFollows(axes, *main);
    // 0.5 - 3 * (-1) = 3.5.
    EXPECT_NEAR(axes.getEye()[2], 3.5, 1e-15);

    // Panning and zooming keep the direction.
    const double pannedEye[3] = {3, -2, 11}, pannedTarget[3] = {3, -2, 1};
    // Panning moves the eye and target by the same offset and zoom leaves both alone, so the view
    // direction stays (0, 0, -1). The eye must come out bit-for-bit the same.
    main->setEye(pannedEye);
    main->setTarget(pannedTarget);
    const double centre[2] = {0.3, -0.1};
    main->setZoom(3.0, centre);
    const double before[3] = {axes.getEye()[0], axes.getEye()[1], axes.getEye()[2]};
    axes.getViewProjectionMatrix();
    EXPECT_EQ(std::vector<double>(axes.getEye(), axes.getEye() + 3), std::vector<double>(before, before + 3));

    // An orbit turns it; the inverse matrices see the turn without the
    // view-projection being read first.
    const double upAxis[3] = {0, 1, 0};
    // An orbit changes the view direction. unproject runs before getViewProjectionMatrix to show
    // that the inverse path refreshes from the main camera on its own.
    main->orbit(0.5, upAxis);
    const double ndcCentre[3] = {0, 0, 0};
    double world[3];
    // The NDC origin unprojects to a world point on the axes camera's line of sight.
    axes.unproject(world, ndcCentre);
    expectFollows(axes, *main);
    // The centre of the view lies on the line from the eye through the cube's centre.
    const double toCentre[3] = {0.5 - axes.getEye()[0], 0.5 - axes.getEye()[1], 0.5 - axes.getEye()[2]};
    const double toWorld[3] = {world[0] - axes.getEye()[0], world[1] - axes.getEye()[1], world[2] - axes.getEye()[2]};
    double a[3], b[3];
    // Directions are compared as unit vectors, because the unprojected point lies at an unknown
    // depth along the line.
    normalised(toCentre, a);
    normalised(toWorld, b);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9);

    // Another main camera, then none: the last view stays and the first main
    // camera no longer moves it.
    const double eye2[3] = {10, 0, 0}, up2[3] = {0, 0, 1};
    PerspectiveCamera* other = mainCamera(eye2, target, up2);
    axes.setMainCamera(other);
    // Switching main cameras releases the old one, so its count falls back to the test's single
    // reference.
    EXPECT_EQ(main->refCount(), 1);
    expectFollows(axes, *other);
    axes.setMainCamera(nullptr);
    EXPECT_EQ(other->refCount(), 1);
    // Moving the released camera must not reach the axes camera; its view stays as the second
    // camera left it.
    main->setEye(eye);
    const double kept[3] = {axes.getEye()[0], axes.getEye()[1], axes.getEye()[2]};
    axes.getViewProjectionMatrix();
    EXPECT_EQ(std::vector<double>(axes.getEye(), axes.getEye() + 3), std::vector<double>(kept, kept + 3));
    // The second camera looks from (10, 0, 0) at the origin, so n = (-1, 0, 0) and the eye's x is
    // 0.5 + 3 = 3.5.
    EXPECT_NEAR(kept[0], 3.5, 1e-15);
    // Making the camera follow itself is turned into following none, so it can never track its own
    // view.
    axes.setMainCamera(&axes);  // itself: follows none
    EXPECT_EQ(axes.getMainCamera(), nullptr);
    other->unref();
    main->unref();
}

TEST(AxesCamera, WithoutMainCameraTheViewIsFinite)
{
    AxesCamera axes;
    const double* m = axes.getViewProjectionMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(m[i])) << i;
    // Without a main camera the view defaults to the one for looking down -z: the eye is three
    // units above the cube centre.
    EXPECT_EQ(std::vector<double>(axes.getEye(), axes.getEye() + 3), (std::vector<double>{0.5, 0.5, 3.5}));
}

// Records the masks of the notices it gets.
class Recorder : public IModifiedListener {
public:
    void modifying(Modifiable*, std::int32_t) override {}
    void modified(Modifiable*, std::uint32_t) override { ++d_count; }
    // Counts modified notices only; the masks are not stored, and modifying notices are ignored.
    int d_count = 0;
};

TEST(AxesScene, MainCameraChangesReachTheSceneListeners)
{
    const double eye[3] = {0, 0, 10}, target[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    PerspectiveCamera* main = mainCamera(eye, target, up);
    auto* scene = new AxesScene(main);
    Recorder recorder;
    scene->addListener(&recorder);
    const double axis[3] = {1, 0, 0};
    // The orbit changes the main camera, and the scene passes that change on to its own listeners.
    main->orbit(0.3, axis);
    EXPECT_GT(recorder.d_count, 0);

    // Label colour and font go through the text renderer, which the scene hears.
    recorder.d_count = 0;
    const float red[4] = {1, 0, 0, 1};
    scene->setLabelColor(red);
    EXPECT_GT(recorder.d_count, 0);
    EXPECT_EQ(std::vector<float>(scene->textRenderer()->color(), scene->textRenderer()->color() + 4),
              std::vector<float>(red, red + 4));
    // A new scene's text renderer starts at 10 points.
    EXPECT_EQ(scene->textRenderer()->pointSize(), 10u);
    // Labels are placed through the scene's own axes camera, not through the main camera.
    EXPECT_EQ(scene->textRenderer()->getCamera(), scene->getCamera());
    scene->removeListener(&recorder);
    scene->unref();
    // Destroying the scene drops its reference to the main camera.
    EXPECT_EQ(main->refCount(), 1);  // the inset let go of it
    main->unref();
}

TEST(TextRenderer, FaceSizeAt96Dpi)
{
    // Rounded (10 -> 13.33 -> 13, 11 -> 14.67 -> 15); sizes beyond the
    // largest face are drawn at it.
    const std::pair<std::uint32_t, unsigned> cases[] = {
        {12, 16}, {10, 13}, {11, 15}, {0, 0}, {1, 1}, {72, 96}, {768, 1024}, {769, 1024}, {9, 12}, {0xFFFFFFFFu, 1024}};
    // Points become pixels at 96 / 72 = 4/3 and are rounded to the nearest value: 9 gives 12
    // exactly, and 768 gives 1024. Results are capped at 1024, so 769 (1025.33) gives 1024. The
    // maximum u32 also gives 1024, so the scaling must not wrap.
    for (const auto& c : cases) EXPECT_EQ(TextRenderer::faceSize(c.first), c.second) << c.first;
}

TEST(TextRenderer, PositionsWithAndWithoutCamera)
{
    TextRenderer text;
    text.setPosition(1, 2, 3);
    // With no camera, a world position cannot be projected, so the position keeps its last value.
    text.setWorldPosition(5, 5, 5);  // no camera: unchanged
    EXPECT_EQ(std::vector<double>(text.position(), text.position() + 3), (std::vector<double>{1, 2, 3}));
    text.setWindowPosition(7.5, 8.5);
    // A window position sets z to 0.
    EXPECT_EQ(std::vector<double>(text.position(), text.position() + 3), (std::vector<double>{7.5, 8.5, 0}));

    // A camera looking down -z at the origin from 10, 90 degrees, square
    // 200 x 200 viewport at (100, 50): the origin is the viewport's centre.
    const double eye[3] = {0, 0, 10}, target[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    PerspectiveCamera* camera = mainCamera(eye, target, up);
    camera->setFieldOfView(1.5707963267948966);
    camera->setViewport(Viewport(100, 50, 200, 200));
    text.setCamera(camera);
    // setCamera takes a reference to the camera.
    EXPECT_EQ(camera->refCount(), 2);
    text.setWorldPosition(0, 0, 0);
    EXPECT_NEAR(text.position()[0], 200.0, 1e-9);
    // The viewport centre is (100 + 200 / 2, 50 + 200 / 2) = (200, 150).
    EXPECT_NEAR(text.position()[1], 150.0, 1e-9);
    text.setWorldPosition(5, -5, 5);  // at distance 5 the view reaches 5 either way: bottom right
    EXPECT_NEAR(text.position()[0], 300.0, 1e-9);
    // A 90-degree view reaches tan(45) * 5 = 5 units to each side at depth 5. So x = 5 maps to 100
    // + 200 = 300 and y = -5 maps to the bottom edge, y = 50: window y grows upward from the
    // viewport origin.
    EXPECT_NEAR(text.position()[1], 50.0, 1e-9);
    text.setCamera(nullptr);
    // Clearing the camera releases the renderer's reference to it.
    EXPECT_EQ(camera->refCount(), 1);
    camera->unref();
}

// ---- The Java records ----

class AxesCommands : public ::testing::Test {
protected:
    // Class keys this fixture registers. Create and call records name a class by one of these
    // keys.
    enum Key : std::uint32_t {
        kClear = 701,
        kText = 702,
        kAxes = 703,
        kTheLayout = 704,
        kLayout = 705,
        kPerspective = 706,
        kRenderFile = 707,
    };

    // Runs once per suite, mapping each key to the Java class name that appears in error messages.
    static void SetUpTestSuite()
    {
        NativeManager::registerClassKey(kClear, "morvane.scene3d.nativebuffered.ClearableBackground");
        NativeManager::registerClassKey(kText, "morvane.scene3d.nativebuffered.TextRenderer");
        NativeManager::registerClassKey(kAxes, "morvane.scene3d.nativebuffered.AxesScene");
        NativeManager::registerClassKey(kTheLayout, "morvane.scene3d.nativebuffered.theSceneLayout");
        NativeManager::registerClassKey(kLayout, "morvane.scene3d.nativebuffered.SceneLayout");
        NativeManager::registerClassKey(kPerspective, "morvane.scene3d.nativebuffered.PerspectiveCamera");
        NativeManager::registerClassKey(kRenderFile, "morvane.scene3d.nativebuffered.RenderFile");
    }

    // The static counter gives each test its own block of 100 identifiers, so objects a test
    // leaves behind cannot collide with those of a later test.
    void SetUp() override
    {
        static std::uint32_t next = 70000;
        d_base = next;
        next += 100;
    }
    // Deletes every object still registered under ids 1 to 99 of this test's block, in one batch
    // whose count matches the number of deletes. No batch is run if nothing is left.
    void TearDown() override
    {
        BatchBuilder b;
        int n = 0;
        for (std::uint32_t i = 1; i < 100; ++i)
            if (NativeManager::lookupObject(id(i))) {
                b.del(id(i));
                ++n;
            }
        if (n) run(b, n);
    }

    std::uint32_t id(std::uint32_t n) const { return d_base + n; }

    // Runs a whole batch; "" on success, else the error.
    std::string run(const BatchBuilder& b, int count)
    {
        d_out.assign(64, 0);
        return runBatch(b, count, d_out);
    }

    // Looks up the object under this test's identifier n and casts it through
    // TransferStream::castObject.
    template <class T> T* object(std::uint32_t n) const
    {
        return TransferStream::castObject<T>(NativeManager::lookupObject(id(n)));
    }

    static BatchBuilder& f32s(BatchBuilder& b, std::initializer_list<float> values)
    {
        // memcpy copies the float's IEEE bits into a u32 without a pointer cast, which would break
        // strict aliasing.
        for (float v : values) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            b.u32(bits);
        }
        return b;
    }

    std::uint32_t d_base = 0;
    std::vector<std::uint8_t> d_out;
};

TEST_F(AxesCommands, ClearRecord)
{
    struct Case {
        const char* name;
        std::uint8_t color, depth, stencil;
        float rgba[4];
        double depthValue;
        std::int32_t stencilValue;
    } cases[] = {
        {"nothing", 0, 0, 0, {0.1f, 0.2f, 0.3f, 0.4f}, 0.5, 3},
        {"depth only", 0, 1, 0, {1, 0, 0, 1}, 0.75, 0},
        {"all, any non-zero byte sets a flag", 2, 255, 1, {0, 0, 0, 0}, 1.0, -7},
    };
    // A new background clears nothing.
    ASSERT_EQ(run(BatchBuilder().create(kClear, id(1)), 1), "");
    auto* bg = object<nbClearableBackground>(1);
    ASSERT_NE(bg, nullptr);
    EXPECT_FALSE(bg->clearsColor() || bg->clearsDepth() || bg->clearsStencil());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchBuilder b;
        b.update(id(1)).byte(c.color).byte(c.depth).byte(c.stencil);
        f32s(b, {c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]}).f64(c.depthValue).i32(c.stencilValue);
        // The record is 3 flag bytes + 4 floats (16) + f64 (8) + i32 (4) = 31 bytes.
        EXPECT_EQ(b.size(), 5u + 31u);  // opcode and identifier, then the record
        Recorder recorder;
        bg->addListener(&recorder);
        ASSERT_EQ(run(b, 1), "");
        bg->removeListener(&recorder);
        // Each accepted record sends exactly six notices, whatever the values.
        EXPECT_EQ(recorder.d_count, 6);  // three flags, colour, depth, stencil
        EXPECT_EQ(bg->clearsColor(), c.color != 0);
        EXPECT_EQ(bg->clearsDepth(), c.depth != 0);
        EXPECT_EQ(bg->clearsStencil(), c.stencil != 0);
        EXPECT_EQ(std::vector<float>(bg->d_color, bg->d_color + 4), std::vector<float>(c.rgba, c.rgba + 4));
        EXPECT_EQ(bg->depth(), c.depthValue);
        EXPECT_EQ(bg->stencil(), c.stencilValue);
    }

    // One byte short: refused, nothing changed, nobody told.
    BatchBuilder shortRecord;
    shortRecord.update(id(1)).byte(0).byte(0).byte(0);
    // Three flag bytes, 16 bytes of floats, 8 bytes for the depth and 3 trailing bytes make 30
    // bytes, one short of the 4-byte stencil.
    f32s(shortRecord, {9, 9, 9, 9}).f64(0.25).byte(1).byte(2).byte(3);
    Recorder recorder;
    bg->addListener(&recorder);
    const std::string error = run(shortRecord, 1);
    bg->removeListener(&recorder);
    EXPECT_NE(error.find("runs past the end"), std::string::npos) << error;
    EXPECT_EQ(recorder.d_count, 0);
    // Every field still holds the last case's values, so the length is checked before any field is
    // written.
    EXPECT_TRUE(bg->clearsColor() && bg->clearsDepth() && bg->clearsStencil());
    EXPECT_EQ(bg->d_color[0], 0.0f);
    EXPECT_EQ(bg->depth(), 1.0);
    EXPECT_EQ(bg->stencil(), -7);
}

TEST_F(AxesCommands, TextRendererRecord)
{
    ASSERT_EQ(run(BatchBuilder().create(kText, id(1)).create(kPerspective, id(2)).create(kClear, id(3)), 3), "");
    auto* text = object<nbTextRenderer>(1);
    auto* camera = object<Camera>(2);
    ASSERT_NE(text, nullptr);

    auto record = [&](BatchBuilder& b, const std::u16string& path, std::uint32_t cameraId) -> BatchBuilder& {
        b.update(id(1)).utf16(path);
        // Field order: UTF-16 font path, four colour floats, u32 point size, i32 offsets x and y,
        // two extra i32 offsets, then a u32 camera identifier.
        f32s(b, {0.25f, 0.5f, 0.75f, 1.0f}).u32(12).i32(3).i32(-4).i32(7).i32(8).u32(cameraId);
        return b;
    };
    BatchBuilder b;
    ASSERT_EQ(run(record(b, u"/fonts/Sans \u00e9.ttf", id(2)), 1), "");
    // The UTF-16 e-acute arrives as its two UTF-8 bytes, C3 A9.
    EXPECT_EQ(text->fontPath(), "/fonts/Sans \xc3\xa9.ttf");
    EXPECT_EQ(std::vector<float>(text->color(), text->color() + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(text->pointSize(), 12u);
    EXPECT_EQ(text->offsetX(), 3);
    EXPECT_EQ(text->offsetY(), -4);
    EXPECT_EQ(std::vector<std::int32_t>(text->extraOffsets(), text->extraOffsets() + 2),
              (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(text->getCamera(), camera);
    EXPECT_FALSE(text->isCreated());  // the font is made at the first bind

    // A reference to something that is no camera, or a null path: none.
    BatchBuilder other;
    // id(3) names a ClearableBackground, so the camera reference is checked by type and not only
    // by whether the id exists.
    ASSERT_EQ(run(record(other, u"", id(3)), 1), "");
    EXPECT_EQ(text->getCamera(), nullptr);
    EXPECT_EQ(text->fontPath(), "");

    // A record cut inside the camera reference changes nothing.
    BatchBuilder full;
    record(full, u"x.ttf", id(2));
    BatchBuilder cut;
    cut.update(id(1)).utf16(u"x.ttf");
    // The same fields as a full record, but the camera reference is a single byte instead of four.
    f32s(cut, {1, 1, 1, 1}).u32(30).i32(0).i32(0).i32(0).i32(0).byte(1);
    EXPECT_NE(run(cut, 1).find("runs past the end"), std::string::npos);
    EXPECT_EQ(text->fontPath(), "");
    EXPECT_EQ(text->pointSize(), 12u);
    // Path, size and colour still hold the values from the record accepted at id(3), so nothing
    // from the cut record was applied.
    EXPECT_EQ(text->color()[0], 0.25f);
}

TEST_F(AxesCommands, FileNamesWithUnpairedSurrogatesAreRefused)
{
    ASSERT_EQ(run(BatchBuilder().create(kText, id(1)).create(kAxes, id(2)).create(kRenderFile, id(3)), 3), "");
    auto* text = object<nbTextRenderer>(1);
    auto* scene = object<nbAxesScene>(2);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(scene, nullptr);
    // "fonts/" takes six code units, so the lone high surrogate sits at index 6.
    const std::u16string bad = u"fonts/" + std::u16string(1, char16_t(0xD800)) + u".ttf";
    BatchBuilder textRecord;
    textRecord.update(id(1)).utf16(bad);
    f32s(textRecord, {1, 1, 1, 1}).u32(12).i32(0).i32(0).i32(0).i32(0).u32(0);
    BatchBuilder axesFont;
    // AxesScene method 4 sets the font path; the RenderFile call below puts a u32 after its path.
    axesFont.call(kAxes, id(2), 4).utf16(bad);
    BatchBuilder exportFile;
    exportFile.call(kRenderFile, id(3), 0).utf16(bad).u32(0);
    const struct {
        const char* name;
        const BatchBuilder& batch;
        std::string command;
    } cases[] = {
        {"text renderer font", textRecord, "opcode 2 update, class morvane.scene3d.nativebuffered.TextRenderer"},
        {"axes font", axesFont, "opcode 3 call, class morvane.scene3d.nativebuffered.AxesScene"},
        {"export file", exportFile, "opcode 3 call, class morvane.scene3d.nativebuffered.RenderFile"},
    };
    for (const auto& c : cases) {
        const std::string error = run(c.batch, 1);
        EXPECT_NE(error.find(c.command), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("an unpaired surrogate U+D800 at code unit 6"), std::string::npos) << c.name;
    }
    // Both paths stay empty, so a refused name is never stored.
    EXPECT_EQ(text->fontPath(), "");
    EXPECT_EQ(scene->textRenderer()->fontPath(), "");
}

TEST_F(AxesCommands, AxesSceneMethods)
{
    ASSERT_EQ(run(BatchBuilder().create(kAxes, id(1)).create(kPerspective, id(2)).create(kClear, id(3)), 3), "");
    auto* scene = object<nbAxesScene>(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->axesCamera()->getMainCamera(), nullptr);
    // A new scene starts with a blue axis, a grey outline and a white panel at 0.9 alpha; an
    // update with no fields is accepted.
    EXPECT_EQ(std::vector<float>(scene->axisColor(), scene->axisColor() + 4), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(std::vector<float>(scene->outlineColor(), scene->outlineColor() + 4),
              (std::vector<float>{0.75f, 0.75f, 0.75f, 1}));
    const float* panel = scene->getBackground()->d_color;
    EXPECT_EQ(std::vector<float>(panel, panel + 4), (std::vector<float>{1, 1, 1, 0.9f}));
    EXPECT_EQ(run(BatchBuilder().update(id(1)), 1), "");  // an empty record

    struct ColorCase {
        std::uint32_t method;
        // Lambdas without captures convert to this function pointer. The static_casts give every
        // reader the same return type.
        const float* (*read)(nbAxesScene&);
    } colorCases[] = {
        {0, [](nbAxesScene& s) { return s.axisColor(); }},
        {1, [](nbAxesScene& s) { return s.outlineColor(); }},
        {2, [](nbAxesScene& s) { return static_cast<const float*>(s.textRenderer()->color()); }},
        {3, [](nbAxesScene& s) { return static_cast<const float*>(s.getBackground()->d_color); }},
    };
    for (const ColorCase& c : colorCases) {
        SCOPED_TRACE(c.method);
        // The first component differs per method (0.1 to 0.4), so a write landing in the wrong
        // colour would fail the check.
        const float value[4] = {0.1f * (c.method + 1), 0.2f, 0.3f, 0.4f};
        Recorder recorder;
        scene->addListener(&recorder);
        BatchBuilder b;
        b.call(kAxes, id(1), c.method);
        ASSERT_EQ(run(f32s(b, {value[0], value[1], value[2], value[3]}), 1), "");
        EXPECT_EQ(std::vector<float>(c.read(*scene), c.read(*scene) + 4), std::vector<float>(value, value + 4));
        EXPECT_GT(recorder.d_count, 0);

        // Three floats: refused before anything changes.
        BatchBuilder cut;
        cut.call(kAxes, id(1), c.method);
        // Three floats are 12 bytes, short of the 16 the method reads, and the colour keeps the
        // value just set.
        EXPECT_NE(run(f32s(cut, {9, 9, 9}), 1).find("runs past the end"), std::string::npos);
        EXPECT_EQ(c.read(*scene)[0], value[0]);
        scene->removeListener(&recorder);
    }

    BatchBuilder font;
    font.call(kAxes, id(1), 4).utf16(u"/no/such.ttf");
    // The path is stored even though no such file exists; this call expects no error.
    ASSERT_EQ(run(font, 1), "");
    EXPECT_EQ(scene->textRenderer()->fontPath(), "/no/such.ttf");

    // Main camera: a camera is followed, anything else follows none.
    ASSERT_EQ(run(BatchBuilder().call(kAxes, id(1), 5).u32(id(2)), 1), "");
    EXPECT_EQ(scene->axesCamera()->getMainCamera(), object<Camera>(2));
    // id(3) is a background, not a camera, so the inset follows none; at 547 the unused id(99) has
    // the same effect.
    ASSERT_EQ(run(BatchBuilder().call(kAxes, id(1), 5).u32(id(3)), 1), "");
    EXPECT_EQ(scene->axesCamera()->getMainCamera(), nullptr);
    ASSERT_EQ(run(BatchBuilder().call(kAxes, id(1), 5).u32(id(2)), 1), "");
    ASSERT_EQ(run(BatchBuilder().call(kAxes, id(1), 5).u32(id(99)), 1), "");
    EXPECT_EQ(scene->axesCamera()->getMainCamera(), nullptr);

    // The camera outlives its identifier while the inset follows it.
    ASSERT_EQ(run(BatchBuilder().call(kAxes, id(1), 5).u32(id(2)), 1), "");
    Camera* camera = object<Camera>(2);
    // Deleting the identifier leaves the camera alive through the axes camera's reference, which
    // is now its only one, so TearDown will not find id(2) again.
    ASSERT_EQ(run(BatchBuilder().del(id(2)), 1), "");
    EXPECT_EQ(scene->axesCamera()->getMainCamera(), camera);
    EXPECT_EQ(camera->refCount(), 1);

    // Methods of the key on another class are refused.
    BatchBuilder wrong;
    wrong.call(kAxes, id(3), 0);
    // id(3) is a ClearableBackground, so an AxesScene method sent to it is refused by type.
    EXPECT_NE(run(f32s(wrong, {1, 1, 1, 1}), 1).find("is not an AxesScene"), std::string::npos);
}

TEST_F(AxesCommands, TheSceneLayoutTakesTheSceneLayoutMethods)
{
    ASSERT_EQ(run(BatchBuilder().create(kTheLayout, id(1)).create(kAxes, id(2)), 2), "");
    auto* layout = object<nbtheSceneLayout>(1);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->d_width, 0u);
    // A SceneLayout-key call reaches the theSceneLayout object. Method 1 takes a layer identifier
    // and a flag byte.
    ASSERT_EQ(run(BatchBuilder().call(kLayout, id(1), 1).u32(id(2)).byte(1), 1), "");
    ASSERT_EQ(run(BatchBuilder().update(id(1)).u32(1000).u32(600), 1), "");
    EXPECT_EQ(layout->d_width, 1000u);
    EXPECT_EQ(layout->d_height, 600u);
    // An update carries width then height, and 1000 x 600 sizes the inset to 90 x 90 as in the
    // first test.
    EXPECT_EQ(object<AxesScene>(2)->getViewport(), Viewport(0, 0, 90, 90));

    // A single u32 is too short, so the size keeps its earlier width.
    EXPECT_NE(run(BatchBuilder().update(id(1)).u32(10), 1).find("runs past the end"), std::string::npos);
    EXPECT_EQ(layout->d_width, 1000u);

    // Method 3 takes the layer identifier back out of the layout. The call writes its result into
    // the output buffer, whose first byte becomes 1, and the layer list is left empty.
    ASSERT_EQ(run(BatchBuilder().call(kLayout, id(1), 3).u32(id(2)), 1), "");
    EXPECT_EQ(d_out[0], 1);
    EXPECT_TRUE(layout->layers().empty());
}

}  // namespace
