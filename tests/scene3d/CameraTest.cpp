// Cameras without GL: matrices against hand-computed ones, lazy
// recomputation and the order in which changes mark the caches, the
// conversions, zooming, orbiting, both fits, degenerate input.
#include "scene3d/java/nbOrthoCamera.h"
#include "scene3d/java/nbPerspectiveCamera.h"

#include "bridge/TransferStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Absolute tolerance for matrix elements and coordinates of order 1 to 100.
constexpr double kEps = 1e-9;

struct Pose {
    double eye[3];
    double target[3];
    double up[3];
    double nearDistance;
    double farDistance;
};

// Looking down -z from (0, 0, 10) with y up, clipping at 5 and 15.
const Pose kFront = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 5, 15};

// Sets the pose one field at a time, then the viewport, which fixes the aspect used by the
// projection.
void place(Camera& camera, const Pose& pose, const Viewport& viewport)
{
    camera.setEye(pose.eye);
    camera.setTarget(pose.target);
    camera.setUp(pose.up);
    camera.setNear(pose.nearDistance);
    camera.setFar(pose.farDistance);
    camera.setViewport(viewport);
}

// Compares all 16 elements in the same row-major order as the camera's matrices.
void expectMatrix(const double* actual, const std::vector<double>& expected, const std::string& what)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], kEps) << what << " element " << i;
}

void expectNear3(const double* actual, const double* expected, double eps, const std::string& what)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], eps) << what << " coordinate " << i;
}

bool allFinite(const double* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// Records which sources notified it, in order, and runs d_onModified.
struct Recorder : IModifiedListener {
    // Only completed changes are recorded; announcements before a change are ignored.
    void modifying(Modifiable*, std::int32_t) override {}
    // Records the source before running the hook, so the hook sees the camera as it is when it
    // tells its listeners.
    void modified(Modifiable* source, std::uint32_t) override
    {
        d_sources.push_back(source);
        if (d_onModified) d_onModified();
    }
    std::vector<Modifiable*> d_sources;
    std::function<void()> d_onModified;
};

// A state record as the Java side sends it.
std::vector<std::uint8_t> stateRecord(const Pose& pose, double zoom, double cx, double cy, double parameter)
{
    // The 15 values in the order an update reads them; the last is the class parameter.
    std::vector<double> v = {pose.eye[0], pose.eye[1], pose.eye[2], pose.target[0],    pose.target[1],   pose.target[2],
                             pose.up[0],  pose.up[1],  pose.up[2],  pose.nearDistance, pose.farDistance, zoom,
                             cx,          cy,          parameter};
    // The doubles are copied byte for byte in the host's own byte order.
    std::vector<std::uint8_t> bytes(v.size() * 8);
    std::memcpy(bytes.data(), v.data(), bytes.size());
    return bytes;
}

void applyRecord(INativeObject& object, const std::vector<std::uint8_t>& bytes)
{
    // Wraps the bytes in a stream and lets the object read its state from it, as the command
    // stream's update does.
    TransferStream stream(bytes.data(), bytes.size(), nullptr, 0);
    object.update(stream);
}

// ---------------------------------------------------------------------------

TEST(Camera, ViewMatrixFromEyeTargetUp)
{
    // Worked case: looking along -x with z up, forward (-1, 0, 0) crossed with up (0, 0, 1) is (0,
    // 1, 0), so right is +y, the third row is back (+x), and its translation is -(back . eye) =
    // -5.
    struct Case {
        const char* name;
        Pose pose;
        std::vector<double> view;
    } cases[] = {
        {"down -z", {{1, 2, 3}, {1, 2, -7}, {0, 1, 0}, 1, 2}, {1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, -3, 0, 0, 0, 1}},
        // Looking along -x with z up: right is +y, back is +x.
        {"down -x, z up", {{5, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1, 2}, {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, -5, 0, 0, 0, 1}},
        // An up vector of length 2 is normalised.
        {"long up", {{0, 0, 4}, {0, 0, 0}, {0, 2, 0}, 1, 2}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -4, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        OrthoCamera camera;
        place(camera, c.pose, Viewport(0, 0, 10, 10));
        expectMatrix(camera.getViewMatrix(), c.view, c.name);
        double product[16];
        // The inverse view must undo the view exactly to within kEps.
        Camera::multiply(camera.getViewMatrix(), camera.getInverseViewMatrix(), product);
        expectMatrix(product, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, std::string(c.name) + " V * V^-1");

        double rotation[9];
        // The rotation is the upper-left 3 x 3 of the view, compared exactly since both read the
        // same cache.
        camera.getRotation(rotation);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(rotation[3 * r + k], camera.getViewMatrix()[4 * r + k]) << c.name;
        // getRight is (target - eye) x up, unnormalised: along the first row.
        double right[3];
        camera.getRight(right);
        const double length = std::sqrt(right[0] * right[0] + right[1] * right[1] + right[2] * right[2]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(right[k] / length, rotation[k], kEps) << c.name;
    }
}

TEST(Camera, ProjectionMatricesMatchHandComputedOnes)
{
    // Orthographic: height 10 at zoom 2 is 5 high; aspect 2 makes it 10
    // wide; around the centre (1, -1): l -4, r 6, b -3.5, t 1.5; n 1, f 11.
    OrthoCamera ortho;
    place(ortho, {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1, 11}, Viewport(0, 0, 200, 100));
    ortho.setViewHeight(10);
    const double orthoCentre[2] = {1, -1};
    ortho.setZoom(2, orthoCentre);
    expectMatrix(ortho.getProjectionMatrix(), {0.2, 0, 0, -0.2, 0, 0.4, 0, 0.4, 0, 0, -0.2, -1.2, 0, 0, 0, 1},
                 "ortho projection");
    // The inverse takes reciprocal scales 5, 2.5 and -5, and translates by the box centre: x (6 -
    // 4) / 2 = 1, y (1.5 - 3.5) / 2 = -1, z -(11 + 1) / 2 = -6.
    expectMatrix(ortho.getInverseProjectionMatrix(), {5, 0, 0, 1, 0, 2.5, 0, -1, 0, 0, -5, -6, 0, 0, 0, 1},
                 "ortho inverse");

    // Perspective: tan(fov / 2) = 0.5 and near 2 give a half height 1;
    // aspect 3 a half width 3; around the centre (0.5, 0.25): l -2.5, r 3.5,
    // b -0.75, t 1.25; n 2, f 10.
    PerspectiveCamera perspective;
    place(perspective, {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 2, 10}, Viewport(0, 0, 300, 100));
    perspective.setFieldOfView(2 * std::atan(0.5));
    const double perspectiveCentre[2] = {0.5, 0.25};
    perspective.setZoom(1, perspectiveCentre);
    // Frustum-form entries: 2n / (r - l) = 4 / 6, (r + l) / (r - l) = 1 / 6, 2n / (t - b) = 2, (t
    // + b) / (t - b) = 0.25, -(f + n) / (f - n) = -1.5, -2fn / (f - n) = -5.
    expectMatrix(perspective.getProjectionMatrix(),
                 {4.0 / 6, 0, 1.0 / 6, 0, 0, 2, 0.25, 0, 0, 0, -1.5, -5, 0, 0, -1, 0}, "perspective projection");
    expectMatrix(perspective.getInverseProjectionMatrix(),
                 {1.5, 0, 0, 0.25, 0, 0.5, 0, 0.125, 0, 0, 0, -1, 0, 0, -0.2, 0.3}, "perspective inverse");

    // Products: VP = P * V and VP^-1 = V^-1 * P^-1.
    for (Camera* camera : {static_cast<Camera*>(&ortho), static_cast<Camera*>(&perspective)}) {
        double expected[16];
        Camera::multiply(camera->getProjectionMatrix(), camera->getViewMatrix(), expected);
        expectMatrix(camera->getViewProjectionMatrix(), std::vector<double>(expected, expected + 16), "VP");
        double identity[16];
        Camera::multiply(camera->getViewProjectionMatrix(), camera->getInverseViewProjectionMatrix(), identity);
        expectMatrix(identity, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "VP * VP^-1");
    }
}

TEST(Camera, ViewportOf800By600GivesItsExactAspect)
{
    OrthoCamera camera;
    camera.setViewport(Viewport(10, 20, 800, 600));
    // The aspect is width over height computed in double, compared exactly.
    EXPECT_EQ(camera.getAspect(), 800.0 / 600.0);
    EXPECT_EQ(camera.getViewport(), Viewport(10, 20, 800, 600));
}

TEST(Camera, ViewportMarksOnlyWhatChanged)
{
    OrthoCamera camera;
    place(camera, kFront, Viewport(0, 0, 800, 600));
    Recorder recorder;
    camera.addListener(&recorder);
    // Kept to prove no viewport change touches the view cache.
    const std::uint32_t viewStamp = camera.viewNode().stamp();

    // Each step counts the camera's notifications after one setViewport; an unchanged viewport
    // notifies nothing, a move or a same-aspect resize marks the four projection-group nodes once,
    // a new aspect marks them twice.
    struct Step {
        Viewport viewport;
        std::size_t marks;  // node marks, one notification of the camera each
    } steps[] = {
        {Viewport(0, 0, 800, 600), 0},                                 // identical: nothing
        {Viewport(0, 0, 800, 600), 0}, {Viewport(5, 5, 800, 600), 4},  // moved, same aspect: the projection group once
        {Viewport(5, 5, 400, 300), 4},                                 // resized, same aspect: once
        {Viewport(5, 5, 400, 400), 8},                                 // new aspect: twice
        {Viewport(5, 5, 400, 400), 0},
    };
    for (const Step& s : steps) {
        recorder.d_sources.clear();
        camera.setViewport(s.viewport);
        EXPECT_EQ(recorder.d_sources.size(), s.marks) << s.viewport.d_x << " " << s.viewport.d_width;
    }
    EXPECT_EQ(camera.viewNode().stamp(), viewStamp);  // the view is never touched
    camera.removeListener(&recorder);
}

TEST(Camera, StateUpdateMarksEachChangedFieldsGroupInRecordOrder)
{
    nbOrthoCamera camera;
    camera.setViewport(Viewport(0, 0, 100, 50));
    // Starting state: the front pose, zoom 1, centre (0, 0), view height 4.
    applyRecord(camera, stateRecord(kFront, 1, 0, 0, 4));

    Modifiable* view = &camera.viewNode();
    Modifiable* viewProjection = &camera.viewProjectionNode();
    Modifiable* inverseView = &camera.inverseViewNode();
    Modifiable* inverseViewProjection = &camera.inverseViewProjectionNode();
    Modifiable* projection = &camera.projectionNode();
    Modifiable* inverseProjection = &camera.inverseProjectionNode();
    // The view group and the projection group share both products, so a change to each marks the
    // products twice.
    const std::vector<Modifiable*> viewGroup = {view, viewProjection, inverseView, inverseViewProjection};
    const std::vector<Modifiable*> projectionGroup = {projection, viewProjection, inverseProjection,
                                                      inverseViewProjection};
    // Joins groups in order, giving the exact mark sequence for changes to several fields.
    auto concat = [](std::initializer_list<std::vector<Modifiable*>> groups) {
        std::vector<Modifiable*> all;
        for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
        return all;
    };

    // Eye x moves 0 to 1; the next pose also moves it to 2 and brings near from 5 to 4, so that
    // case changes one field of each group.
    Pose moved = kFront;
    moved.eye[0] = 1;
    Pose movedAndNearer = moved;
    movedAndNearer.eye[0] = 2;
    movedAndNearer.nearDistance = 4;
    // Differs from the last pose in eye, target, up, near and far, so with the zoom, centre and
    // height below every field changes.
    const Pose everything = {{1, 1, 9}, {0, 1, 0}, {0, 2, 0}, 2, 20};

    // Zoom and centre changing together mark the projection group once, so they count as one
    // field; each listed mark sequence is in record order.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> record;
        std::vector<Modifiable*> marks;
    } cases[] = {
        {"same state", stateRecord(kFront, 1, 0, 0, 4), {}},
        {"eye", stateRecord(moved, 1, 0, 0, 4), viewGroup},
        {"eye and near", stateRecord(movedAndNearer, 1, 0, 0, 4), concat({viewGroup, projectionGroup})},
        {"zoom centre", stateRecord(movedAndNearer, 1, 0.5, 0, 4), projectionGroup},
        {"zoom and centre together", stateRecord(movedAndNearer, 2, 0.5, 0.5, 4), projectionGroup},
        {"view height", stateRecord(movedAndNearer, 2, 0.5, 0.5, 6), projectionGroup},
        // eye, target, up; near, far, zoom with centre, view height
        {"every field", stateRecord(everything, 3, 1, 1, 8),
         concat({viewGroup, viewGroup, viewGroup, projectionGroup, projectionGroup, projectionGroup, projectionGroup})},
    };

    Recorder nodes, listener;
    // Listens to each cache node directly to record the order in which nodes are marked.
    for (Modifiable* node : {viewProjection, inverseViewProjection, view, inverseView, projection, inverseProjection})
        node->addListener(&nodes);
    camera.addListener(&listener);
    // What the camera's listeners see of its extent when told of a change.
    BoundsCalculator<double> seen;
    // At each notification the hook recomputes the bounds the camera reports, so seen holds what
    // listeners saw at the last one.
    listener.d_onModified = [&] {
        seen.reset();
        camera.addBounds(seen);
    };
    for (const Case& c : cases) {
        nodes.d_sources.clear();
        listener.d_sources.clear();
        applyRecord(camera, c.record);
        // The exact node sequence is compared, so order matters as much as count.
        EXPECT_EQ(nodes.d_sources, c.marks) << c.name;
        // The camera passes on every mark.
        EXPECT_EQ(listener.d_sources.size(), c.marks.size()) << c.name;

        // The frustum was refreshed by the last mark, from fresh matrices,
        // before the listeners heard of it.
        if (c.marks.empty()) continue;
        Box3<double> frustum;
        // A frustum computed now from fresh matrices must match what the listener saw, so the
        // camera refreshed before its last notification.
        camera.getFrustum(frustum);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(seen.getMin()[k], frustum.getBoundingBox().d_min[k], kEps) << c.name;
            EXPECT_NEAR(seen.getMax()[k], frustum.getBoundingBox().d_max[k], kEps) << c.name;
        }
    }
    // The final state is that of the every-field record.
    EXPECT_EQ(camera.getZoom(), 3);
    EXPECT_EQ(camera.getViewHeight(), 8);
    expectNear3(camera.getEye(), everything.eye, 0, "eye");
    camera.removeListener(&listener);
}

TEST(Camera, UpdateOfOnlyTheZoomCentreKeepsTheViewMatrixCached)
{
    for (bool perspective : {false, true}) {
        nbOrthoCamera ortho;
        nbPerspectiveCamera persp;
        // The same camera is used through two interfaces: state goes in through update, matrices
        // come out through Camera.
        Camera& camera = perspective ? static_cast<Camera&>(persp) : static_cast<Camera&>(ortho);
        INativeObject& object = perspective ? static_cast<INativeObject&>(persp) : static_cast<INativeObject&>(ortho);
        camera.setViewport(Viewport(0, 0, 100, 50));
        applyRecord(object, stateRecord(kFront, 1, 0, 0, 0.8));
        // Reading both products clears every cache flag, so the marks the next update makes are
        // all that is flagged.
        camera.getViewProjectionMatrix();
        camera.getInverseViewProjectionMatrix();
        const std::vector<double> view(camera.getViewMatrix(), camera.getViewMatrix() + 16);
        const std::vector<double> viewProjection(camera.getViewProjectionMatrix(),
                                                 camera.getViewProjectionMatrix() + 16);
        const std::uint32_t viewStamp = camera.viewNode().stamp();
        const std::uint32_t inverseViewStamp = camera.inverseViewNode().stamp();

        // Only the zoom centre's x changes, from 0 to 0.25.
        applyRecord(object, stateRecord(kFront, 1, 0.25, 0, 0.8));
        EXPECT_FALSE(camera.viewNode().isModified()) << perspective;
        EXPECT_FALSE(camera.inverseViewNode().isModified()) << perspective;
        EXPECT_EQ(camera.viewNode().stamp(), viewStamp);
        EXPECT_EQ(camera.inverseViewNode().stamp(), inverseViewStamp);
        EXPECT_TRUE(camera.projectionNode().isModified());
        EXPECT_TRUE(camera.viewProjectionNode().isModified());
        EXPECT_EQ(std::vector<double>(camera.getViewMatrix(), camera.getViewMatrix() + 16), view);
        // Element 3 is the x translation of the product's first row, which the centre shift
        // changes while the view stays the same.
        EXPECT_NE(camera.getViewProjectionMatrix()[3], viewProjection[3]) << "the shift reaches the product";
    }
}

TEST(Camera, ReadingTwiceRecomputesNothing)
{
    OrthoCamera camera;
    place(camera, kFront, Viewport(0, 0, 100, 50));
    // Setting the view height and reading both products leaves all six nodes clean, so any later
    // recomputation would raise a stamp.
    camera.setViewHeight(4);
    camera.getViewProjectionMatrix();
    camera.getInverseViewProjectionMatrix();
    Modifiable* nodes[] = {&camera.viewProjectionNode(), &camera.inverseViewProjectionNode(),
                           &camera.viewNode(),           &camera.inverseViewNode(),
                           &camera.projectionNode(),     &camera.inverseProjectionNode()};
    std::vector<std::uint32_t> stamps;
    for (Modifiable* node : nodes) {
        EXPECT_FALSE(node->isModified());
        stamps.push_back(node->stamp());
    }
    const std::uint32_t cameraStamp = camera.stamp();
    camera.getViewProjectionMatrix();
    camera.getInverseViewProjectionMatrix();
    double rotation[9];
    // getRotation reads the cached view and must not recompute it either.
    camera.getRotation(rotation);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(nodes[i]->stamp(), stamps[i]) << i;
    EXPECT_EQ(camera.stamp(), cameraStamp);
}

// A camera whose view (or inverse view) can be made to stay stale after
// it is read, as a subclass that refreshes lazily itself might.
struct StaleViewCamera : OrthoCamera {
    // Reads through the base getter, then re-marks the view node when d_holdView is set, so the
    // node stays modified even after a read.
    const double* getViewMatrix() override
    {
        const double* m = Camera::getViewMatrix();
        if (d_holdView) d_viewNode.setModified(Modifiable::kAll);
        return m;
    }
    const double* getInverseViewMatrix() override
    {
        const double* m = Camera::getInverseViewMatrix();
        if (d_holdView) d_inverseViewNode.setModified(Modifiable::kAll);
        return m;
    }
    bool d_holdView = false;
};

// Each pass builds a fresh camera, once without and once with the view held stale.
TEST(Camera, ProductStaysFlaggedWhileAFactorIsStale)
{
    for (bool hold : {false, true}) {
        StaleViewCamera camera;
        place(camera, kFront, Viewport(0, 0, 100, 50));
        camera.setViewHeight(4);
        camera.d_holdView = hold;
        // The refresh at the last mark reads the inverse product, which must
        // stay flagged, and end, while its stale factor is re-marked.
        camera.setNear(6);
        // With the inverse view held stale, the inverse product must remain flagged after that
        // refresh instead of being treated as clean.
        EXPECT_EQ(camera.inverseViewProjectionNode().isModified(), hold);
        camera.getInverseViewProjectionMatrix();
        EXPECT_EQ(camera.inverseViewProjectionNode().isModified(), hold);
        camera.getViewProjectionMatrix();
        EXPECT_EQ(camera.viewProjectionNode().isModified(), hold);
        // Either way the products hold the fresh values.
        double expected[16];
        // Compared against a product built from freshly read factors, which the held-stale camera
        // recomputes on each read.
        Camera::multiply(camera.getProjectionMatrix(), camera.getViewMatrix(), expected);
        expectMatrix(camera.getViewProjectionMatrix(), std::vector<double>(expected, expected + 16), "VP");
    }
}

TEST(Camera, FrustumCornersAndFaces)
{
    // Orthographic, 8 x 4 wide, between z = 5 and z = -5.
    OrthoCamera camera;
    place(camera, kFront, Viewport(0, 0, 100, 50));
    camera.setViewHeight(4);
    Box3<double> frustum;
    camera.getFrustum(frustum);
    // Near face first, then the far face, each as top-left, bottom-left, bottom-right, top-right.
    const double corners[8][3] = {{-4, 2, 5},  {-4, -2, 5},  {4, -2, 5},  {4, 2, 5},
                                  {-4, 2, -5}, {-4, -2, -5}, {4, -2, -5}, {4, 2, -5}};
    for (int i = 0; i < 8; ++i) expectNear3(frustum.getCorner(i), corners[i], kEps, "corner " + std::to_string(i));

    // Every face normal points out: the target is behind all six planes,
    // a point past each face in front of that face's plane.
    const double inside[3] = {0.5, -0.5, 1};
    // Faces: near, far, top, bottom, right, left.
    const double outside[6][3] = {{0, 0, 6}, {0, 0, -6}, {0, 3, 0}, {0, -3, 0}, {5, 0, 0}, {-5, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        const double* p = frustum.getFace(f).getPlane();
        // A plane value a x + b y + c z + d is negative inside and positive outside for each face.
        EXPECT_LT(p[0] * inside[0] + p[1] * inside[1] + p[2] * inside[2] + p[3], 0) << "face " << f;
        const double* o = outside[f];
        EXPECT_GT(p[0] * o[0] + p[1] * o[1] + p[2] * o[2] + p[3], 0) << "face " << f;
    }

    BoundsCalculator<double> calc;
    // The camera's bounds are the box around the frustum corners.
    camera.addBounds(calc);
    const double min[3] = {-4, -2, -5}, max[3] = {4, 2, 5};
    expectNear3(calc.getMin(), min, kEps, "bounds min");
    expectNear3(calc.getMax(), max, kEps, "bounds max");
}

TEST(Camera, WindowFrustumOfAPartOfTheViewport)
{
    // The same 8 x 4 orthographic view over 100 x 50 pixels as above.
    OrthoCamera camera;
    place(camera, kFront, Viewport(0, 0, 100, 50));
    camera.setViewHeight(4);
    struct Case {
        const char* what;
        Viewport window;
        // 100 pixels over 8 units is 12.5 pixels a unit; pixel 99 starts at 99 / 12.5 - 4 = 3.92
        // and pixel 49 at 49 / 12.5 - 2 = 1.92, and a window running past the viewport is not
        // clipped: pixels 75 to 125 give x 2 to 6.
        double x0, x1, y0, y1;  // world extent by hand: 12.5 pixels a unit
    } cases[] = {
        {"whole viewport", Viewport(0, 0, 100, 50), -4, 4, -2, 2},
        {"left half", Viewport(0, 0, 50, 50), -4, 0, -2, 2},
        {"one pixel top right", Viewport(99, 49, 1, 1), 3.92, 4, 1.92, 2},
        {"past the viewport", Viewport(75, 25, 50, 50), 2, 6, 0, 4},
    };
    for (const Case& c : cases) {
        Box3<double> part;
        camera.getWindowFrustum(c.window, part);
        const double corners[8][3] = {{c.x0, c.y1, 5},  {c.x0, c.y0, 5},  {c.x1, c.y0, 5},  {c.x1, c.y1, 5},
                                      {c.x0, c.y1, -5}, {c.x0, c.y0, -5}, {c.x1, c.y0, -5}, {c.x1, c.y1, -5}};
        for (int i = 0; i < 8; ++i)
            expectNear3(part.getCorner(i), corners[i], kEps, std::string(c.what) + " corner " + std::to_string(i));
    }
}

TEST(Camera, WindowWorldRoundTrips)
{
    OrthoCamera ortho;
    place(ortho, {{3, -2, 7}, {1, 1, 1}, {0, 0, 1}, 0.5, 40}, Viewport(10, 20, 320, 200));
    ortho.setViewHeight(12);
    PerspectiveCamera perspective;
    place(perspective, {{3, -2, 7}, {1, 1, 1}, {0, 0, 1}, 0.5, 40}, Viewport(10, 20, 320, 200));
    perspective.setFieldOfView(0.9);
    // Up is not perpendicular to the view here: make it so.
    for (Camera* camera : {static_cast<Camera*>(&ortho), static_cast<Camera*>(&perspective)}) {
        // Right comes from the original up, then up is replaced by right crossed with forward,
        // which is perpendicular to both.
        double right[3], up[3];
        camera->getRight(right);
        const double* e = camera->getEye();
        const double* t = camera->getTarget();
        const double f[3] = {t[0] - e[0], t[1] - e[1], t[2] - e[2]};
        up[0] = right[1] * f[2] - right[2] * f[1];
        up[1] = right[2] * f[0] - right[0] * f[2];
        up[2] = right[0] * f[1] - right[1] * f[0];
        camera->setUp(up);
    }
    const double zoomCentre[2] = {0.1, -0.05};
    // The same off-centre zoom on both cameras, so the round trips include the zoom centre shift.
    perspective.setZoom(1.5, zoomCentre);
    ortho.setZoom(1.5, zoomCentre);

    const double points[][3] = {{1, 1, 1}, {2, 0, 3}, {0, 2, 0}, {1.5, 0.5, 2}, {-1, 2, 1.5}};
    for (Camera* camera : {static_cast<Camera*>(&ortho), static_cast<Camera*>(&perspective)}) {
        for (const auto& p : points) {
            double window[3], back[3];
            camera->worldToWindow(window, p);
            ASSERT_TRUE(allFinite(window, 3));
            // Every test point lies between near and far, so its window depth falls strictly
            // inside 0 to 1.
            EXPECT_GT(window[2], 0);
            EXPECT_LT(window[2], 1);
            camera->windowToWorld(back, window);
            expectNear3(back, p, 1e-8, "round trip");
        }
        // Window -> NDC -> window is exact for these pixels.
        const double pixel[3] = {170, 120, 0.25};
        double ndc[3], again[3];
        camera->windowToNdc(ndc, pixel);
        const double expectedNdc[3] = {0, 0, -0.5};
        expectNear3(ndc, expectedNdc, 0, "window -> NDC");
        camera->ndcToWindow(again, ndc);
        expectNear3(again, pixel, 0, "NDC -> window");
    }
}

TEST(Camera, WindowDepthOfNearIsZeroAndOfFarIsOne)
{
    OrthoCamera ortho;
    PerspectiveCamera perspective;
    perspective.setFieldOfView(1.0);
    for (Camera* camera : {static_cast<Camera*>(&ortho), static_cast<Camera*>(&perspective)}) {
        place(*camera, {{0, 0, 0}, {0, 0, -2}, {0, 1, 0}, 0.5, 30}, Viewport(0, 0, 64, 48));
        // Each camera looks from the origin along -z, so a point at z -d is at distance d.
        ortho.setViewHeight(3);
        EXPECT_NEAR(camera->getWindowDepth(0.5), 0, kEps);
        EXPECT_NEAR(camera->getWindowDepth(30), 1, kEps);
        // In between it agrees with the projection of a point at that distance.
        for (double d : {0.75, 2.0, 11.0, 29.0}) {
            // A point off the axis at view distance d must get the window depth that
            // getWindowDepth gives for d.
            const double p[3] = {0.1, -0.1, -d};
            double window[3];
            camera->worldToWindow(window, p);
            EXPECT_NEAR(camera->getWindowDepth(d), window[2], kEps) << d;
        }
    }
}

TEST(Camera, ZoomAboutTwiceByTwoIsOnceByFourWithThePointFixed)
{
    OrthoCamera orthoTwice, orthoOnce;
    PerspectiveCamera perspectiveTwice, perspectiveOnce;
    for (PerspectiveCamera* c : {&perspectiveTwice, &perspectiveOnce}) c->setFieldOfView(0.8);
    for (OrthoCamera* c : {&orthoTwice, &orthoOnce}) c->setViewHeight(6);
    struct Pair {
        Camera* twice;
        Camera* once;
    } pairs[] = {{&orthoTwice, &orthoOnce}, {&perspectiveTwice, &perspectiveOnce}};
    const double start[2] = {0.2, -0.1};
    // Both cameras of a pair start at zoom 1.25; two zooms by 2 and one by 4 both end at 5.
    const double point[2] = {0.7, 0.3};  // in the projection plane (the near plane for perspective)
    for (const Pair& p : pairs) {
        for (Camera* c : {p.twice, p.once}) {
            place(*c, {{1, 2, 3}, {1, 2, -1}, {0, 1, 0}, 2, 50}, Viewport(0, 0, 120, 90));
            c->setZoom(1.25, start);
        }
        // The point in the world: in the plane at the near distance.
        const double world[3] = {1 + point[0], 2 + point[1], 3 - 2};
        double before[3];
        p.twice->worldToWindow(before, world);

        p.twice->zoomAbout(2, point);
        p.twice->zoomAbout(2, point);
        p.once->zoomAbout(4, point);
        EXPECT_NEAR(p.twice->getZoom(), 5, kEps);
        EXPECT_NEAR(p.once->getZoom(), 5, kEps);
        for (int i = 0; i < 2; ++i) EXPECT_NEAR(p.twice->getZoomCenter()[i], p.once->getZoomCenter()[i], kEps);
        expectMatrix(p.twice->getViewProjectionMatrix(),
                     std::vector<double>(p.once->getViewProjectionMatrix(), p.once->getViewProjectionMatrix() + 16),
                     "twice vs once");
        double after[3];
        p.twice->worldToWindow(after, world);
        // The point keeps its window position through the zooms.
        EXPECT_NEAR(after[0], before[0], 1e-9);
        EXPECT_NEAR(after[1], before[1], 1e-9);
    }
}

TEST(Camera, ZoomAtAndSetZoomAtFollowTheWindowPixel)
{
    OrthoCamera ortho;
    PerspectiveCamera perspective;
    perspective.setFieldOfView(1.2);
    ortho.setViewHeight(5);
    for (Camera* camera : {static_cast<Camera*>(&ortho), static_cast<Camera*>(&perspective)}) {
        place(*camera, {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 1, 100}, Viewport(20, 10, 200, 100));
        // The window pixel and, below, the same pixel at window depth 0, the near plane.
        const int pixel[2] = {170, 35};
        // The world point on the near plane under the pixel stays there.
        const double window[3] = {170, 35, 0};
        double world[3];
        camera->windowToWorld(world, window);
        // Zooming at a pixel keeps the world point under that pixel fixed on screen.
        camera->zoomAt(3, pixel);
        EXPECT_DOUBLE_EQ(camera->getZoom(), 3);
        double seen[3];
        camera->worldToWindow(seen, world);
        EXPECT_NEAR(seen[0], 170, 1e-9);
        EXPECT_NEAR(seen[1], 35, 1e-9);

        // setZoomAt centres the view on the point under the pixel.
        camera->windowToWorld(world, window);
        // setZoomAt sets the zoom to exactly 0.5 and moves the point under the pixel to the
        // viewport centre, (20 + 100, 10 + 50) = (120, 60).
        camera->setZoomAt(0.5, pixel);
        EXPECT_EQ(camera->getZoom(), 0.5);
        camera->worldToWindow(seen, world);
        EXPECT_NEAR(seen[0], 120, 1e-9);  // viewport centre
        EXPECT_NEAR(seen[1], 60, 1e-9);
    }
}

TEST(Camera, OrbitRotatesEyeAndUpAboutTheTarget)
{
    const double quarter = std::acos(0.0);
    // Axes are in camera coordinates: up is world +y and right world +x for this pose; a quarter
    // turn about up moves the eye from (1, 2, 10) to (11, 2, 0), about right to (1, -8, 0) with up
    // turning to +z, and about the view axis only up turns.
    struct Case {
        const char* name;
        double angle;
        double axis[3];  // camera coordinates
        double eye[3];
        double up[3];
    } cases[] = {
        {"about up", quarter, {0, 1, 0}, {11, 2, 0}, {0, 1, 0}},
        {"about up, long axis", quarter, {0, 3, 0}, {11, 2, 0}, {0, 1, 0}},
        {"about right", quarter, {1, 0, 0}, {1, -8, 0}, {0, 0, 1}},
        {"about the view axis", quarter, {0, 0, 1}, {1, 2, 10}, {-1, 0, 0}},
        {"half turn", 2 * quarter, {0, 1, 0}, {1, 2, -10}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        PerspectiveCamera camera;
        camera.setFieldOfView(1);
        place(camera, {{1, 2, 10}, {1, 2, 0}, {0, 1, 0}, 1, 100}, Viewport(0, 0, 10, 10));
        // Reading the view clears its flag, so the flag checked after orbiting comes from the
        // orbit.
        camera.getViewMatrix();
        camera.orbit(c.angle, c.axis);
        expectNear3(camera.getEye(), c.eye, 1e-12, c.name);
        expectNear3(camera.getUp(), c.up, 1e-12, c.name);
        const double target[3] = {1, 2, 0};
        expectNear3(camera.getTarget(), target, 0, c.name);
        EXPECT_TRUE(camera.viewNode().isModified()) << c.name;
    }

    // No axis: nothing moves and nothing is marked.
    PerspectiveCamera camera;
    place(camera, {{1, 2, 10}, {1, 2, 0}, {0, 1, 0}, 1, 100}, Viewport(0, 0, 10, 10));
    camera.getViewProjectionMatrix();
    const std::uint32_t stamp = camera.stamp();
    const double zero[3] = {0, 0, 0};
    // A zero axis leaves the pose unchanged and the camera's stamp where it was.
    camera.orbit(1.0, zero);
    const double eye[3] = {1, 2, 10};
    expectNear3(camera.getEye(), eye, 0, "zero axis");
    EXPECT_EQ(camera.stamp(), stamp);
}

TEST(Camera, WorldLengthOfPixels)
{
    // 48 world units over 48 pixels.
    OrthoCamera ortho;
    place(ortho, kFront, Viewport(0, 0, 64, 48));
    ortho.setViewHeight(48);
    // 48 units over 48 pixels makes 10 pixels 10 units, whatever the window depth given second.
    EXPECT_NEAR(ortho.worldLengthOfPixels(10, 0), 10, 1e-9);
    EXPECT_NEAR(ortho.worldLengthOfPixels(10, 0.7), 10, 1e-9);
    ortho.setZoom(4, std::vector<double>{0, 0}.data());
    // Zoom 4 shows a quarter of the height, so 10 pixels cover 2.5 units.
    EXPECT_NEAR(ortho.worldLengthOfPixels(10, 0.5), 2.5, 1e-9);

    // 90 degrees, near 1: the near plane is 2 units high over 48 pixels;
    // at distance 4 (window depth of 4) 8 units.
    PerspectiveCamera perspective;
    place(perspective, {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1, 100}, Viewport(0, 0, 64, 48));
    perspective.setFieldOfView(2 * std::atan(1.0));
    // 90 degrees with near 1 makes the near plane 2 units over 48 pixels, so 12 pixels are 0.5
    // units; at distance 4 the view is 8 high and 12 pixels are 2 units.
    EXPECT_NEAR(perspective.worldLengthOfPixels(12, 0), 0.5, 1e-9);
    EXPECT_NEAR(perspective.worldLengthOfPixels(12, perspective.getWindowDepth(4)), 2, 1e-9);
}

TEST(Camera, ViewRaysDepthKeysAndFacesTowardTheViewer)
{
    OrthoCamera ortho;
    PerspectiveCamera perspective;
    perspective.setFieldOfView(1);
    ortho.setViewHeight(20);
    for (Camera* camera : {static_cast<Camera*>(&ortho), static_cast<Camera*>(&perspective)})
        place(*camera, kFront, Viewport(0, 0, 100, 100));

    const double p[3] = {3, 4, -2};
    double ray[3];
    ortho.getViewRay(ray, p);
    // The orthographic ray is target minus eye for any point; the perspective ray is point minus
    // eye, (3, 4, -2) - (0, 0, 10).
    const double orthoRay[3] = {0, 0, -10};
    expectNear3(ray, orthoRay, 0, "ortho ray");
    perspective.getViewRay(ray, p);
    const double perspectiveRay[3] = {3, 4, -12};
    expectNear3(ray, perspectiveRay, 0, "perspective ray");
    EXPECT_EQ(ortho.getDepth(p), 120);  // (p - eye) . (target - eye)
    // The perspective depth here is the distance from the eye, sqrt(9 + 16 + 144) = 13.
    EXPECT_EQ(perspective.getDepth(p), 13);

    // Each face is six values, used here as a normal and then a point; for the orthographic camera
    // only the normal matters, while for the perspective camera at (0, 0, 10) the +x wall at x 5
    // turns away from the eye and the one at x -5 toward it, and a threshold of 5 lets the first
    // count.
    struct Case {
        Camera* camera;
        double face[6];
        double threshold;
        bool faces;
    } cases[] = {
        {&ortho, {0, 0, 1, 50, 50, 0}, 0, true},
        {&ortho, {0, 0, -1, 0, 0, 0}, 0, false},
        {&ortho, {1, 0, 0, 0, 0, 0}, 0, true},  // edge-on counts
        {&ortho, {1, 0, 0, 0, 0, 0}, -0.5, false},
        // Perspective: the same side wall faces the eye on one side only.
        {&perspective, {1, 0, 0, 5, 0, 0}, 0, false},
        {&perspective, {1, 0, 0, -5, 0, 0}, 0, true},
        {&perspective, {1, 0, 0, 5, 0, 0}, 5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.camera->facesViewer(c.face, c.threshold), c.faces) << c.face[0] << " " << c.face[3];
}

TEST(Camera, ProjectToDepthKeepsTheWindowPositionAndTakesTheReferenceDepth)
{
    OrthoCamera ortho;
    PerspectiveCamera perspective;
    perspective.setFieldOfView(0.9);
    ortho.setViewHeight(8);
    // The view vector is 5 long, not a unit vector.
    const Pose pose = {{1, 1, 4}, {1, -2, 0}, {0, 0.8, -0.6}, 0.5, 30};
    // Every moved point must take this point's window depth.
    const double reference[3] = {0.5, -3, 0.5};
    const double points[][3] = {{1, 1, -1}, {2, 0, 1}, {0.5, -1, -3}};
    for (Camera* camera : {static_cast<Camera*>(&ortho), static_cast<Camera*>(&perspective)}) {
        place(*camera, pose, Viewport(0, 0, 80, 60));
        double referenceWindow[3];
        camera->worldToWindow(referenceWindow, reference);
        for (const auto& p : points) {
            double moved[3], before[3], after[3];
            // The moved point lies on the same window position as p, at the reference's window
            // depth.
            camera->projectToDepth(moved, reference, p);
            camera->worldToWindow(before, p);
            camera->worldToWindow(after, moved);
            EXPECT_NEAR(after[0], before[0], 1e-9);
            EXPECT_NEAR(after[1], before[1], 1e-9);
            EXPECT_NEAR(after[2], referenceWindow[2], 1e-10);
            if (camera == &ortho) {
                // For the orthographic camera equal window depth also means equal depth along the
                // view.
                EXPECT_NEAR(camera->getDepth(moved), camera->getDepth(reference), 1e-9);
            }
        }
    }
}

TEST(Camera, OrthographicFitExamples)
{
    // The box is 10 wide and 20 high, ratio 2; at or below that viewport ratio the height limits
    // and gives 1.1 x 20 = 22, above it the width limits and gives 1.1 x 10 x ratio.
    struct Case {
        Viewport viewport;
        double viewHeight;
    } cases[] = {
        {Viewport(0, 0, 100, 100), 22.0},
        {Viewport(0, 0, 200, 100), 22.0},  // H / W = 2 >= 0.5
        {Viewport(0, 0, 100, 400), 44.0},  // 2 < 4: 1.1 x 10 x 4
    };
    const BoundingBox3<double> box(0, 0, 0, 10, 20, 4);
    for (const Case& c : cases) {
        OrthoCamera camera;
        place(camera, {{3, 3, 50}, {3, 3, 40}, {0, 1, 0}, 1, 2}, c.viewport);
        // View height and zoom are set before the fit only to show the fit replaces them.
        camera.setViewHeight(7);
        camera.setZoom(3, std::vector<double>{1, 2}.data());
        camera.fitBounds(box);
        EXPECT_NEAR(camera.getViewHeight(), c.viewHeight, 1e-12) << c.viewport.d_width << "x" << c.viewport.d_height;
        // The target is the box centre, the eye 12 above it along the original -z view, and near 5
        // and far 19 put the planes at z 9 and z -5.
        const double eye[3] = {5, 10, 14}, target[3] = {5, 10, 2}, up[3] = {0, 1, 0};
        expectNear3(camera.getEye(), eye, 1e-12, "eye");
        expectNear3(camera.getTarget(), target, 1e-12, "target");
        expectNear3(camera.getUp(), up, 0, "up");
        EXPECT_EQ(camera.getNear(), 5.0);
        EXPECT_EQ(camera.getFar(), 19.0);
        EXPECT_EQ(camera.getZoom(), 1.0);
        EXPECT_EQ(camera.getZoomCenter()[0], 0.0);
        EXPECT_EQ(camera.getZoomCenter()[1], 0.0);
    }
}

TEST(Camera, FitsShowTheWholeBox)
{
    // From an oblique view, each fit puts every corner of the box inside
    // the view volume.
    const BoundingBox3<double> box(-3, 1, 2, 5, 4, 9);
    OrthoCamera ortho;
    PerspectiveCamera perspective;
    perspective.setFieldOfView(0.7);
    ortho.setViewHeight(1);
    for (Camera* camera : {static_cast<Camera*>(&ortho), static_cast<Camera*>(&perspective)}) {
        place(*camera, {{10, 10, 10}, {0, 0, 0}, {-1, -1, 2}, 1, 3}, Viewport(0, 0, 160, 90));
        camera->fitBounds(box);
        // Bits 2, 1 and 0 of i choose the max or min of x, y and z, covering all eight corners.
        for (int i = 0; i < 8; ++i) {
            const double corner[3] = {(i & 4) ? box.d_max[0] : box.d_min[0], (i & 2) ? box.d_max[1] : box.d_min[1],
                                      (i & 1) ? box.d_max[2] : box.d_min[2]};
            double ndc[3];
            camera->project(ndc, corner);
            for (int k = 0; k < 3; ++k) {
                EXPECT_GT(ndc[k], -1) << i << " " << k;
                EXPECT_LT(ndc[k], 1) << i << " " << k;
            }
        }
    }
    // The orthographic fit fills the tighter side to 1/1.1.
    double lo = 1, hi = -1;
    for (int i = 0; i < 8; ++i) {
        const double corner[3] = {(i & 4) ? box.d_max[0] : box.d_min[0], (i & 2) ? box.d_max[1] : box.d_min[1],
                                  (i & 1) ? box.d_max[2] : box.d_min[2]};
        double ndc[3];
        ortho.project(ndc, corner);
        for (int k = 0; k < 2; ++k) {
            lo = std::min(lo, ndc[k]);
            hi = std::max(hi, ndc[k]);
        }
    }
    // The corner farthest out in x or y lands at 1 / 1.1 in NDC: the fit leaves a 10 percent
    // margin on the tighter side.
    EXPECT_NEAR(std::max(-lo, hi), 1 / 1.1, 1e-9);
}

TEST(Camera, PerspectiveFitResetsTheViewAndClipsGenerously)
{
    // The pose, zoom and field of view before the fit differ from its result, so each check shows
    // something the fit reset.
    struct Case {
        BoundingBox3<double> box;
        double fov;
    } cases[] = {
        {BoundingBox3<double>(0, 0, 0, 10, 20, 4), 0.8},
        {BoundingBox3<double>(-0.01, -0.01, -0.01, 0.01, 0.01, 0.01), 1.2},  // near would be 0.1..: stays 0.1 at most
        {BoundingBox3<double>(-9000, -9000, -9000, 9000, 9000, 9000), 0.5},  // far beyond 10000
    };
    for (const Case& c : cases) {
        PerspectiveCamera camera;
        place(camera, {{4, -7, 1}, {0, 0, 0}, {0, 0, 1}, 3, 9}, Viewport(0, 0, 100, 80));
        camera.setFieldOfView(c.fov);
        camera.setZoom(2, std::vector<double>{0.3, 0.3}.data());
        camera.fitBounds(c.box);
        const double up[3] = {0, 1, 0};
        expectNear3(camera.getUp(), up, 0, "up");
        const double* e = camera.getEye();
        const double* t = camera.getTarget();
        EXPECT_EQ(e[0], t[0]);
        EXPECT_EQ(e[1], t[1]);
        EXPECT_GT(e[2], t[2]);  // looking along -z
        double centre[3], diagonal = 0;
        for (int k = 0; k < 3; ++k) {
            centre[k] = (c.box.d_min[k] + c.box.d_max[k]) / 2;
            diagonal += (c.box.d_max[k] - c.box.d_min[k]) * (c.box.d_max[k] - c.box.d_min[k]);
        }
        expectNear3(t, centre, 1e-12, "target");
        const double radius = std::sqrt(diagonal) / 2;
        // The eye sits half the box diagonal over sin(fov / 2) from the centre, so the sphere
        // around the box fits the field of view.
        EXPECT_NEAR(e[2] - t[2], radius / std::sin(c.fov / 2), 1e-9);
        EXPECT_LE(camera.getNear(), 0.1);
        EXPECT_GE(camera.getFar(), 10000.0);
        // Far reaches at least to the back of the sphere around the box, and at least 10000 in
        // every case.
        EXPECT_GE(camera.getFar(), e[2] - t[2] + radius);
        EXPECT_EQ(camera.getZoom(), 1.0);
        EXPECT_EQ(camera.getZoomCenter()[0], 0.0);
        EXPECT_EQ(camera.getZoomCenter()[1], 0.0);
    }
}

TEST(Camera, DegenerateInputGivesNonFiniteValuesWithoutFailing)
{
    const double world[3] = {1, 2, 3};

    // A zero-size viewport.
    OrthoCamera ortho;
    // A 0 x 0 viewport makes the aspect 0 / 0, and everything derived from it non-finite.
    place(ortho, kFront, Viewport(0, 0, 0, 0));
    ortho.setViewHeight(4);
    EXPECT_FALSE(allFinite(ortho.getProjectionMatrix(), 16));
    double out[3];
    ortho.worldToWindow(out, world);
    EXPECT_FALSE(allFinite(out, 3));
    EXPECT_FALSE(std::isfinite(ortho.worldLengthOfPixels(10, 0.5)));
    ortho.fitBounds(BoundingBox3<double>(0, 0, 0, 1, 1, 1));
    EXPECT_FALSE(std::isfinite(ortho.getViewHeight()));
    // A frustum that is not finite adds nothing to bounds.
    BoundsCalculator<double> calc;
    ortho.addBounds(calc);
    // The non-finite frustum adds no point, so the box stays invalid.
    EXPECT_FALSE(calc.getBox().isValid());

    // A zero-size box.
    struct Case {
        Camera* camera;
        const char* name;
    };
    OrthoCamera flatOrtho;
    PerspectiveCamera flatPerspective;
    flatPerspective.setFieldOfView(1);
    flatOrtho.setViewHeight(4);
    for (Case c : {Case{&flatOrtho, "ortho"}, Case{&flatPerspective, "perspective"}}) {
        place(*c.camera, kFront, Viewport(0, 0, 64, 48));
        // A box of zero size gives a zero radius: the orthographic fit sets view height 0 and the
        // perspective fit near 0, and both matrices become non-finite.
        c.camera->fitBounds(BoundingBox3<double>(2, 2, 2, 2, 2, 2));
        EXPECT_FALSE(allFinite(c.camera->getViewProjectionMatrix(), 16)) << c.name;
        c.camera->worldToWindow(out, world);
        EXPECT_FALSE(allFinite(out, 3)) << c.name;
    }
    EXPECT_EQ(flatOrtho.getViewHeight(), 0.0);
    EXPECT_EQ(flatPerspective.getNear(), 0.0);

    // An eye at its target.
    PerspectiveCamera blind;
    blind.setFieldOfView(1);
    // With the eye at the target the view direction has zero length, so the view matrix cannot be
    // normalised to finite values.
    place(blind, {{1, 1, 1}, {1, 1, 1}, {0, 1, 0}, 1, 10}, Viewport(0, 0, 64, 48));
    EXPECT_FALSE(allFinite(blind.getViewMatrix(), 16));
}

}  // namespace
