// Cameras through the command stream: creation, the state update of both
// camera classes and the nine methods of the Camera key, with malformed
// batches.
#include "bridge/BatchBuilder.h"

#include "bridge/NativeManager.h"
#include "scene3d/java/nbOrthoCamera.h"
#include "scene3d/java/nbPerspectiveCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Class keys shared by the create, update and call commands below; each is registered under a
// class name before any test runs, and only kCamera carries the nine methods.
enum Key : std::uint32_t { kCamera = 301, kOrtho = 302, kPerspective = 303, kViewport = 304 };

// Method indices follow declaration order, 0 to 8, so kFitBounds is 8 and index 9 names no method;
// the argument and result counts of each method are the ones the cases below send and read.
enum Method : std::uint32_t {
    kWorldToClip,
    kClipToWorld,
    kWorldToWindow,
    kWindowToWorld,
    kClipToWindow,
    kWindowToNdc,
    kWorldToEye,
    kWindowToEye,
    kFitBounds
};

class CameraCommands : public ::testing::Test {
protected:
    // Runs once for the whole suite, before its first test, so every batch in every test can name
    // these four keys.
    static void SetUpTestSuite()
    {
        NativeManager::registerClassKey(kCamera, "morvane.scene3d.nativebuffered.Camera");
        NativeManager::registerClassKey(kOrtho, "morvane.scene3d.nativebuffered.OrthoCamera");
        NativeManager::registerClassKey(kPerspective, "morvane.scene3d.nativebuffered.PerspectiveCamera");
        NativeManager::registerClassKey(kViewport, "morvane.scene3d.nativebuffered.Viewport");
    }

    // Each test gets its own block of 1000 ids from the static counter, so objects a failed test
    // leaves behind never share an id with a later test's objects.
    void SetUp() override
    {
        static std::uint32_t next = 1000;
        d_base = next;
        next += 1000;
    }
    void TearDown() override
    {
        // Every test here uses only ids 1 to 3 of its block, so deleting those three removes all
        // it created.
        for (std::uint32_t n = 1; n <= 3; ++n) NativeManager::deleteObject(id(n));
    }

    std::uint32_t id(std::uint32_t n) const { return d_base + n; }

    // Runs a batch; "" on success, else the error message.
    std::string run(const BatchBuilder& b, int count)
    {
        // Fills the 512-byte output with the marker 0xEE before each run, so a test can tell the
        // bytes a command wrote from those it left alone.
        d_out.assign(512, 0xEE);
        return runBatch(b, count, d_out);
    }

    // Reads the index-th result as a double from bytes 8 * index to 8 * index + 7; memcpy keeps
    // the read free of alignment rules.
    double out(std::size_t index) const
    {
        double v;
        std::memcpy(&v, d_out.data() + 8 * index, 8);
        return v;
    }
    // Compares consecutive results from first onward with an absolute tolerance of 1e-12.
    void expectOut(std::size_t first, const std::vector<double>& expected, const std::string& what) const
    {
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(out(first + i), expected[i], 1e-12) << what << " value " << i;
    }

    // Looks the object up by this test's id and casts it through the stream's own cast to Camera.
    Camera* camera(std::uint32_t n) const
    {
        return TransferStream::castObject<Camera>(NativeManager::lookupObject(id(n)));
    }

    // eye (0, 0, 10) looking at the origin, y up, near 5, far 15, zoom 1.
    static void front(BatchBuilder& b, double parameter)
    {
        // The 15 values in record order: eye, target, up, near, far, zoom, zoom centre x and y,
        // then the class parameter, which is the view height for the orthographic camera and the
        // field of view for the perspective one.
        b.f64s({0, 0, 10, 0, 0, 0, 0, 1, 0, 5, 15, 1, 0, 0, parameter});
    }

    std::uint32_t d_base = 0;
    std::vector<std::uint8_t> d_out;
};

TEST_F(CameraCommands, StateUpdateOfEachCamera)
{
    BatchBuilder b;
    b.create(kOrtho, id(1)).create(kPerspective, id(2));
    // The orthographic record ends with view height 7; the perspective record below ends with
    // field of view 0.6.
    b.update(id(1)).f64s({1, 2, 3, 4, 5, 6, 0, 0, 1, 0.5, 50, 2, 0.25, -0.5, 7});
    b.update(id(2)).f64s({-1, -2, -3, 0, 0, 0, 0, 1, 0, 0.1, 900, 0.5, 1, 2, 0.6});
    // Four commands: two creates and two updates.
    ASSERT_EQ(run(b, 4), "");

    auto* ortho = dynamic_cast<nbOrthoCamera*>(camera(1));
    auto* perspective = dynamic_cast<nbPerspectiveCamera*>(camera(2));
    ASSERT_NE(ortho, nullptr);
    ASSERT_NE(perspective, nullptr);
    struct Expect {
        Camera* camera;
        std::vector<double> values;  // eye, target, up, near, far, zoom, centre
    } expects[] = {
        {ortho, {1, 2, 3, 4, 5, 6, 0, 0, 1, 0.5, 50, 2, 0.25, -0.5}},
        {perspective, {-1, -2, -3, 0, 0, 0, 0, 1, 0, 0.1, 900, 0.5, 1, 2}},
    };
    for (const Expect& e : expects) {
        // Gathers the first 14 record values back from the getters in record order, so one vector
        // comparison checks them all exactly.
        std::vector<double> seen(e.camera->getEye(), e.camera->getEye() + 3);
        seen.insert(seen.end(), e.camera->getTarget(), e.camera->getTarget() + 3);
        seen.insert(seen.end(), e.camera->getUp(), e.camera->getUp() + 3);
        seen.insert(seen.end(), {e.camera->getNear(), e.camera->getFar(), e.camera->getZoom(),
                                 e.camera->getZoomCenter()[0], e.camera->getZoomCenter()[1]});
        EXPECT_EQ(seen, e.values);
    }
    // The 15th value lands on the class's own field.
    EXPECT_EQ(ortho->getViewHeight(), 7);
    EXPECT_EQ(perspective->getFieldOfView(), 0.6);
    EXPECT_EQ(perspective->getFieldOfViewInUse(), 0.6);
    // The object keeps the id it was created under.
    EXPECT_EQ(ortho->d_objectId, id(1));
}

TEST_F(CameraCommands, TruncatedUpdateChangesNothing)
{
    BatchBuilder setup;
    setup.create(kPerspective, id(1)).update(id(1));
    front(setup, 0.8);
    ASSERT_EQ(run(setup, 2), "");
    Camera* c = camera(1);
    // Reading both products leaves every cache node clean, so any mark the cut-short update made
    // would show as a modified node or a new stamp.
    c->getViewProjectionMatrix();
    c->getInverseViewProjectionMatrix();
    const std::uint32_t stamp = c->stamp();

    // 14 of the 15 values: the eye would change, but the record is cut short.
    BatchBuilder b;
    // One value short of the 15 the record needs, so the update is refused as a whole, not applied
    // field by field.
    b.update(id(1)).f64s({7, 7, 7, 0, 0, 0, 0, 1, 0, 5, 15, 1, 0, 0});
    EXPECT_NE(run(b, 1), "");
    EXPECT_EQ(c->getEye()[0], 0);
    EXPECT_EQ(c->getEye()[2], 10);
    // An unchanged stamp shows no field of the camera was marked.
    EXPECT_EQ(c->stamp(), stamp);
    EXPECT_FALSE(c->viewNode().isModified());
    EXPECT_FALSE(c->inverseViewProjectionNode().isModified());
}

TEST_F(CameraCommands, TheNineMethodsOnAnOrthographicCamera)
{
    // View 4 high; a 100 x 50 viewport makes it 8 wide: x / 4 and y / 2 in
    // NDC; depth: NDC z = -0.2 z (eye z from -5 to -15).
    BatchBuilder setup;
    setup.create(kOrtho, id(1)).update(id(1));
    front(setup, 4);
    ASSERT_EQ(run(setup, 2), "");
    // The viewport is set directly because the state record carries no viewport.
    camera(1)->setViewport(Viewport(0, 0, 100, 50));

    struct Case {
        Method method;
        std::vector<double> args;
        std::vector<double> results;
    } cases[] = {
        {kWorldToClip, {2, 1, 2.5, 1}, {0.5, 0.5, -0.5, 1}},
        {kWorldToClip, {4, 2, 5, 2}, {1, 1, -1, 2}},  // no division
        {kClipToWorld, {0.5, 0.5, -0.5, 1}, {2, 1, 2.5, 1}},
        {kWorldToWindow, {2, 1, 2.5, 1}, {75, 37.5, 0.25}},
        {kWorldToWindow, {4, 2, 5, 2}, {75, 37.5, 0.25}},  // homogeneous input
        {kWindowToWorld, {75, 37.5, 0.25}, {2, 1, 2.5}},
        {kClipToWindow, {1, 1, -1, 2}, {75, 37.5, 0.25}},
        {kWindowToNdc, {75, 37.5, 0.25}, {0.5, 0.5, -0.5}},
        {kWorldToEye, {2, 1, 2.5, 1}, {2, 1, -7.5, 1}},
        {kWindowToEye, {75, 37.5, 0.25}, {2, 1, -7.5}},
    };
    for (const Case& c : cases) {
        BatchBuilder b;
        // Each call is a batch of one, so its results start at output index 0.
        b.call(kCamera, id(1), c.method);
        for (double a : c.args) b.f64(a);
        ASSERT_EQ(run(b, 1), "") << c.method;
        expectOut(0, c.results, "method " + std::to_string(c.method));
        // The byte just after the expected results must still hold the marker, proving the method
        // wrote exactly results.size() doubles.
        EXPECT_EQ(d_out[8 * c.results.size()], 0xEE) << "method " << c.method << " writes too much";
    }

    // Results of several calls follow each other; fit writes nothing.
    BatchBuilder b;
    // Window (0, 0, 0) is the viewport's corner at the near depth, giving NDC (-1, -1, -1).
    b.call(kCamera, id(1), kWindowToNdc).f64s({0, 0, 0});
    b.call(kCamera, id(1), kFitBounds).f64s({0, 0, 0, 10, 20, 4});
    // Window-to-NDC depends only on the viewport here, so the fit between the calls leaves (100,
    // 50, 1) at (1, 1, 1), and because the fit writes nothing this result lands at indices 3 to 5.
    b.call(kCamera, id(1), kWindowToNdc).f64s({100, 50, 1});
    ASSERT_EQ(run(b, 3), "");
    expectOut(0, {-1, -1, -1, 1, 1, 1}, "two calls around a fit");
}

TEST_F(CameraCommands, FitThroughTheStream)
{
    BatchBuilder setup;
    setup.create(kOrtho, id(1)).create(kPerspective, id(2));
    setup.update(id(1)).f64s({3, 3, 50, 3, 3, 40, 0, 1, 0, 1, 2, 3, 1, 1, 7});
    setup.update(id(2)).f64s({4, -7, 1, 0, 0, 0, 0, 0, 1, 3, 9, 2, 0.3, 0.3, 0.8});
    ASSERT_EQ(run(setup, 4), "");
    camera(1)->setViewport(Viewport(0, 0, 100, 400));
    camera(2)->setViewport(Viewport(0, 0, 100, 100));

    BatchBuilder b;
    // Both cameras fit the same 10 x 20 x 4 box; the tall 100 x 400 viewport makes width the
    // tighter side for the orthographic camera.
    b.call(kCamera, id(1), kFitBounds).f64s({0, 0, 0, 10, 20, 4});
    b.call(kCamera, id(2), kFitBounds).f64s({0, 0, 0, 10, 20, 4});
    ASSERT_EQ(run(b, 2), "");

    auto* ortho = dynamic_cast<OrthoCamera*>(camera(1));
    // 1.1 times the box width 10 times the viewport's height-to-width ratio 4 gives 44.
    EXPECT_NEAR(ortho->getViewHeight(), 44.0, 1e-12);
    // With the eye at z 14, near 5 and far 19 put the clipping planes at z 9 and z -5, around the
    // box's z range of 0 to 4.
    EXPECT_NEAR(ortho->getEye()[2], 14, 1e-12);
    EXPECT_EQ(ortho->getNear(), 5);
    EXPECT_EQ(ortho->getFar(), 19);
    auto* perspective = dynamic_cast<PerspectiveCamera*>(camera(2));
    // Half the box diagonal, sqrt(100 + 400 + 16) / 2, over sin(0.4), the sine of half the 0.8
    // field of view; the eye sits that far above the box centre at z 2.
    const double distance = std::sqrt(100.0 + 400 + 16) / 2 / std::sin(0.4);
    EXPECT_NEAR(perspective->getEye()[2], 2 + distance, 1e-9);
    // The fit replaces the record's z-up vector with y up.
    EXPECT_EQ(perspective->getUp()[1], 1);
    for (Camera* c : {camera(1), camera(2)}) {
        EXPECT_EQ(c->getZoom(), 1);
        EXPECT_EQ(c->getZoomCenter()[0], 0);
        EXPECT_EQ(c->getZoomCenter()[1], 0);
    }
}

TEST_F(CameraCommands, WindowAndWorldRoundTripOnAPerspectiveCamera)
{
    BatchBuilder setup;
    // An up vector not perpendicular to the view, a zoom of 1.3 and an off-centre zoom centre, so
    // the round trip exercises more than a plain view.
    setup.create(kPerspective, id(1)).update(id(1)).f64s({2, 3, 9, 0, 0, 0, 0, 3, -1, 0.5, 100, 1.3, 0.05, -0.02, 0.9});
    ASSERT_EQ(run(setup, 2), "");
    // The viewport is offset by (5, 5), so window coordinates are not just scaled NDC.
    camera(1)->setViewport(Viewport(5, 5, 640, 480));

    const double points[][3] = {{0, 0, 0}, {1, -1, 2}, {-2, 1, -3}, {0.5, 0.5, 5}};
    for (const auto& p : points) {
        BatchBuilder toWindow;
        toWindow.call(kCamera, id(1), kWorldToWindow).f64s({p[0], p[1], p[2], 1});
        ASSERT_EQ(run(toWindow, 1), "");
        // Copied out before the next run refills the output with the marker.
        const double window[3] = {out(0), out(1), out(2)};
        BatchBuilder back;
        back.call(kCamera, id(1), kWindowToWorld).f64s({window[0], window[1], window[2]});
        ASSERT_EQ(run(back, 1), "");
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out(k), p[k], 1e-8) << p[0] << " " << p[1] << " " << p[2];
    }
}

TEST_F(CameraCommands, MalformedCallsAreRefusedBeforeAnyEffect)
{
    BatchBuilder setup;
    setup.create(kOrtho, id(1)).update(id(1));
    front(setup, 4);
    // A Viewport object gives an id that exists but is no Camera.
    setup.create(kViewport, id(2));
    ASSERT_EQ(run(setup, 3), "");
    Camera* c = camera(1);
    c->setViewport(Viewport(0, 0, 100, 50));

    // An object that is no camera.
    BatchBuilder wrongClass;
    wrongClass.call(kCamera, id(2), kWindowToNdc).f64s({1, 2, 3});
    const std::string error = run(wrongClass, 1);
    EXPECT_NE(error.find("not a Camera"), std::string::npos) << error;
    // The class check fails before any result is written.
    EXPECT_EQ(d_out[0], 0xEE);

    // Arguments cut short: nothing written, nothing fitted.
    BatchBuilder shortArgs;
    shortArgs.call(kCamera, id(1), kWorldToClip).f64s({1, 2, 3});
    EXPECT_NE(run(shortArgs, 1), "");
    EXPECT_EQ(d_out[0], 0xEE);
    BatchBuilder shortFit;
    shortFit.call(kCamera, id(1), kFitBounds).f64s({0, 0, 0, 10, 20});
    EXPECT_NE(run(shortFit, 1), "");
    // The eye still at z 10 shows the cut-short fit left the camera as it was.
    EXPECT_EQ(c->getEye()[2], 10);

    // No tenth method; the camera classes have no methods of their own, and
    // the abstract key creates nothing.
    BatchBuilder beyond;
    // One past kFitBounds.
    beyond.call(kCamera, id(1), 9);
    EXPECT_NE(run(beyond, 1), "");
    BatchBuilder ownKey;
    // Method 0 is refused under kOrtho: the methods are reachable only through kCamera.
    ownKey.call(kOrtho, id(1), 0);
    EXPECT_NE(run(ownKey, 1), "");
    BatchBuilder abstract;
    // Creating under the abstract key fails and registers nothing under the id.
    abstract.create(kCamera, id(3));
    EXPECT_NE(run(abstract, 1), "");
    EXPECT_EQ(NativeManager::lookupObject(id(3)), nullptr);
}

TEST_F(CameraCommands, DeletedCameraLivesOnWhileHeld)
{
    BatchBuilder setup;
    setup.create(kOrtho, id(1)).update(id(1));
    front(setup, 4);
    ASSERT_EQ(run(setup, 2), "");
    Camera* c = camera(1);
    // The extra reference keeps the camera alive after the delete command drops the manager's own
    // reference.
    c->ref();  // a holder, as a scene would be
    BatchBuilder del;
    del.del(id(1));
    ASSERT_EQ(run(del, 1), "");
    // Deleting removes the id from the lookup table even though the object is still held.
    EXPECT_EQ(NativeManager::lookupObject(id(1)), nullptr);
    // Only the reference taken above remains.
    EXPECT_EQ(c->refCount(), 1);
    EXPECT_EQ(c->getFar(), 15);
    // Releases the last reference taken in this test.
    c->unref();
}

}  // namespace
