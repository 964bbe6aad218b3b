// The object picker without GL, on a model scene of geometry displays made
// through their Java records: the tolerance boundary, the ordering of ray
// hits and the rule that the first equivalent record stays, wireframe
// outlines, invisible displays, the frustum pick's face-face test and its
// order, removal, the model transform, renderable candidates, geometry that
// the intersection routines refuse, refusals, and the picker's Java record
// with the scene it holds.
#include "MvRecords.h"

#include "math/PolyFace3.h"
#include "mv/GeomDisplay.h"
#include "mv/ModelScene.h"
#include "mv/Object3DPicker.h"
#include "mv/java/nbObject3DPicker.h"
#include "scene3d/prim/VestraDrawProps.h"
#include "scene3d/surface/IRenderable.h"
#include "scene3d/view/OrthoCamera.h"
#include "scene3d/view/PerspectiveCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kPickerKey = 790;
constexpr int kWidth = 256, kHeight = 128;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Hit = Object3DPicker::RayHit;
using Refusal = Object3DPicker::Refusal;

enum class Cam { kOrtho, kPerspective };

const char* nameOf(Cam c)
{
    return c == Cam::kOrtho ? "orthographic" : "perspective";
}

// Both cameras look down -z from (0, 0, 50) at the origin, y up, seeing z
// from 40 to -40. The orthographic one shows one world unit a pixel:
// world (x, y) is window (x + 128, y + 64).
Camera* makeCamera(Cam kind)
{
    Camera* camera;
    if (kind == Cam::kOrtho) {
        auto* ortho = new OrthoCamera;
        ortho->setViewHeight(kHeight);
        camera = ortho;
    } else {
        auto* perspective = new PerspectiveCamera;
        perspective->setFieldOfView(M_PI / 3);
        camera = perspective;
    }
    const double eye[3] = {0, 0, 50}, target[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    camera->setEye(eye);
    camera->setTarget(target);
    camera->setUp(up);
    camera->setNear(10);
    camera->setFar(90);
    return camera;
}

PrimRecord prim(std::vector<Point3> verts)
{
    PrimRecord p;
    p.verts = std::move(verts);
    return p;
}

GeomRecord quad(double x0, double y0, double x1, double y1, double z)
{
    return GeomRecord().rect(x0, y0, x1, y1, z, {1, 0, 0, 1});
}

GeomRecord points(std::vector<Point3> ps)
{
    GeomRecord r;
    for (const Point3& p : ps) r.points.push_back(prim({p}));
    return r;
}

GeomRecord line(Point3 a, Point3 b)
{
    GeomRecord r;
    r.lines.push_back(prim({a, b}));
    return r;
}

// Any geometry, handed to picking as it is.
class Shape : public ISceneObject {
public:
    explicit Shape(const BoundingBox3<double>& box) : d_box(box) {}
    void collectPrimitives(PrimCollector&) override {}
    std::uint64_t getNumPrimitives() override { return 0; }
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override
    {
        calc.addBox(d_box);
        return calc;
    }
    void getFaces(std::vector<PolyFace3<double>>& faces) override
    {
        faces.insert(faces.end(), d_faces.begin(), d_faces.end());
    }
    void getEdges(std::vector<Segment3<double>>& edges) override
    {
        edges.insert(edges.end(), d_edges.begin(), d_edges.end());
    }
    void getPoints(std::vector<double>& pts) override { pts.insert(pts.end(), d_points.begin(), d_points.end()); }

    BoundingBox3<double> d_box;
    std::vector<PolyFace3<double>> d_faces;
    std::vector<Segment3<double>> d_edges;
    std::vector<double> d_points;
};

// A renderable marker: a square face at z, as a tool would show one.
class Marker : public IRenderable {
public:
    Marker(double x0, double y0, double x1, double y1, double z)
    {
        const double c[12] = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
        d_face = PolyFace3<double>(c, 4);
        d_box = BoundingBox3<double>(x0, y0, z, x1, y1, z);
    }
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override
    {
        calc.addBox(d_box);
        return calc;
    }
    void getFaces(std::vector<PolyFace3<double>>& faces) override { faces.push_back(d_face); }

    PolyFace3<double> d_face;
    BoundingBox3<double> d_box;
};

class Picking : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerMvKeys();
        NativeManager::registerClassKey(kPickerKey, "vestra.mv.Object3DPicker");
    }
    void SetUp() override
    {
        static std::uint32_t next = 90000;
        d_base = next;
        next += 100;
        BatchBuilder b;
        b.create(kModelSceneKey, id(0));
        ASSERT_EQ(run(b, 1), "");
        d_scene = object<ModelScene>(0);
        d_scene->setViewport(Viewport(0, 0, kWidth, kHeight));
        useCamera(Cam::kOrtho);
        d_picker.setScene(d_scene);
    }
    void TearDown() override
    {
        d_picker.setScene(nullptr);
        for (std::uint32_t n = 0; n < 60; ++n) NativeManager::deleteObject(id(n));
    }

    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    template <class T> T* object(std::uint32_t n) const
    {
        return TransferStream::castObject<T>(NativeManager::lookupObject(id(n)));
    }

    void useCamera(Cam kind)
    {
        Camera* camera = makeCamera(kind);
        d_scene->setCamera(camera);
        camera->unref();
    }
    Camera& camera() { return *d_scene->getCamera(); }

    // Display n with the record, added to the scene.
    std::uint32_t display(std::uint32_t n, const GeomRecord& r)
    {
        BatchBuilder b;
        b.create(kGeomKey, id(n));
        geomUpdate(b, id(n), r);
        b.call(kModelSceneKey, id(0), 2).ids({id(n)});
        EXPECT_EQ(run(b, 3), "");
        return id(n);
    }
    void remove(std::uint32_t n)
    {
        BatchBuilder b;
        b.call(kModelSceneKey, id(0), 3).ids({id(n)});
        ASSERT_EQ(run(b, 1), "");
    }
    // Out of the scene and gone, so that the identifier can be used again.
    void discard(std::uint32_t n)
    {
        remove(n);
        NativeManager::deleteObject(id(n));
    }

    // The ray through world point (x, y, z) from window depth 0 to 1.
    std::vector<Hit> rayHits(double x, double y, double tolerance, double z = 0)
    {
        const double p[3] = {x, y, z};
        double win[3];
        camera().worldToWindow(win, p);
        const double w0[3] = {win[0], win[1], 0}, w1[3] = {win[0], win[1], 1};
        double start[3], end[3];
        camera().windowToWorld(start, w0);
        camera().windowToWorld(end, w1);
        std::vector<Hit> hits;
        EXPECT_EQ(d_picker.pickRay(start, end, tolerance, hits), Refusal::kNone);
        return hits;
    }
    std::vector<std::uint32_t> ray(double x, double y, double tolerance) { return idsOf(rayHits(x, y, tolerance)); }

    // The rubber band over the window square showing world x, y in
    // [-h, h] at z = 0 (h in pixels around the window centre).
    std::vector<std::uint32_t> band(int h)
    {
        Box3<double> volume;
        camera().getWindowFrustum(Viewport(kWidth / 2 - h, kHeight / 2 - h, 2 * h, 2 * h), volume);
        std::vector<Object3D*> hits;
        EXPECT_EQ(d_picker.pickFrustum(volume.getCorners(), hits), Refusal::kNone);
        return idsOf(hits);
    }

    static std::uint32_t idOf(Object3D* o)
    {
        auto* native = dynamic_cast<INativeObject*>(o);
        return native ? native->d_objectId : 0;
    }
    static std::vector<std::uint32_t> idsOf(const std::vector<Hit>& hits)
    {
        std::vector<std::uint32_t> ids;
        for (const Hit& h : hits) ids.push_back(idOf(h.object));
        return ids;
    }
    static std::vector<std::uint32_t> idsOf(const std::vector<Object3D*>& hits)
    {
        std::vector<std::uint32_t> ids;
        for (Object3D* o : hits) ids.push_back(idOf(o));
        return ids;
    }

    std::uint32_t d_base = 0;
    ModelScene* d_scene = nullptr;  // held by its identifier
    Object3DPicker d_picker;
};

using Ids = std::vector<std::uint32_t>;

// ---------------------------------------------------------------- ray pick

TEST_F(Picking, VertexAtTheToleranceIsHitAndOneJustBeyondIsNot)
{
    // Orthographic: one unit a pixel, so window distances are exact.
    struct Row {
        Point3 vertex;
        double tolerance;
        bool hit;
    };
    const Row ortho[] = {
        {{5, 0, 0}, 5, true},
        {{5 + 1.0 / 64, 0, 0}, 5, false},
        {{3, -4, 20}, 5, true},  // the diagonal, nearer the eye
        {{3, -4 - 1.0 / 64, 0}, 5, false},
        {{0, 0, -30}, 0, true},  // right under the ray, no tolerance
        {{0.25, 0, 0}, 0, false},
    };
    std::uint32_t n = 1;
    for (const Row& r : ortho) {
        SCOPED_TRACE(testing::Message() << "vertex " << r.vertex[0] << ", " << r.vertex[1] << " tolerance "
                                        << r.tolerance);
        const std::uint32_t d = display(n++, points({r.vertex}));
        EXPECT_EQ(ray(0, 0, r.tolerance), r.hit ? Ids{d} : Ids{});
        remove(n - 1);
    }

    // Perspective: the distance as the camera places the vertex, with the
    // tolerance a hair either side of it.
    useCamera(Cam::kPerspective);
    for (const Point3& v : {Point3{5, 0, 0}, Point3{-2, 7, 15}, Point3{4, 4, -20}}) {
        const double origin[3] = {0, 0, 0}, p[3] = {v[0], v[1], v[2]};
        double a[3], b[3];
        camera().worldToWindow(a, origin);
        camera().worldToWindow(b, p);
        const double distance = std::hypot(b[0] - a[0], b[1] - a[1]);
        ASSERT_GT(distance, 3);
        const std::uint32_t d = display(n++, points({v}));
        EXPECT_EQ(ray(0, 0, distance * (1 + 1e-12)), Ids{d}) << v[0] << ", " << v[1];
        EXPECT_EQ(ray(0, 0, distance * (1 - 1e-9)), Ids{}) << v[0] << ", " << v[1];
        remove(n - 1);
    }
}

TEST_F(Picking, VerticesBeforeEdgesThenByDistanceThenByDepth)
{
    // Made in an order unlike the expected one.
    const std::uint32_t farLine = display(1, line({3, -20, 0}, {3, 20, 0}));       // edge, 3 px, depth 2500
    const std::uint32_t nearLine = display(2, line({-3, -20, 20}, {-3, 20, 20}));  // edge, 3 px, depth 1500
    const std::uint32_t closeLine = display(3, line({-30, 1, 0}, {30, 1, 0}));     // edge, 1 px
    const std::uint32_t farPoint = display(4, points({{0, -6, 0}}));               // vertex, 6 px
    const std::uint32_t onLine = display(5, points({{3, 0, 0}}));                  // vertex, 3 px, on farLine
    display(6, points({{0, 12, 0}}));                                              // beyond the tolerance

    const std::vector<Hit> hits = rayHits(0, 0, 10);
    EXPECT_EQ(idsOf(hits), (Ids{onLine, farPoint, closeLine, nearLine, farLine}));
    ASSERT_EQ(hits.size(), 5u);
    const Object3DPicker::HitKind kinds[] = {Object3DPicker::kVertex, Object3DPicker::kVertex, Object3DPicker::kEdge,
                                             Object3DPicker::kEdge, Object3DPicker::kEdge};
    const double distances[] = {9, 36, 1, 9, 9};
    const double depths[] = {2500, 2500, 2500, 1500, 2500};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].kind, kinds[i]) << i;
        EXPECT_DOUBLE_EQ(hits[i].distance2, distances[i]) << i;
        EXPECT_DOUBLE_EQ(hits[i].depth, depths[i]) << i;
    }

    // The nearest point of an edge's line is clamped to the edge: a short
    // edge off to the side is as far as its nearer end.
    for (std::uint32_t n = 1; n <= 5; ++n) remove(n);
    const std::uint32_t stub = display(7, line({4, 3, 0}, {9, 3, 0}));
    const std::vector<Hit> clamped = rayHits(0, 0, 5);
    ASSERT_EQ(idsOf(clamped), Ids{stub});
    EXPECT_DOUBLE_EQ(clamped[0].distance2, 25);
    EXPECT_EQ(ray(0, 0, 4.99), Ids{});
}

TEST_F(Picking, WhatTheCameraClipsIsNotPicked)
{
    // Each display reaches into the pick volume elsewhere, so it is a
    // candidate; its vertex under the ray lies before the near plane
    // (z 40) or beyond the far plane (z -40).
    const Point3 clipped[] = {{1, 0, 45}, {1, 0, -45}};
    for (const Point3& p : clipped) {
        SCOPED_TRACE(p[2]);
        const std::uint32_t d = display(1, points({p, {30, 0, 0}}));
        ASSERT_EQ(rayHits(0, 0, 3).size(), 0u);
        EXPECT_EQ(ray(30, 0, 3), Ids{d});
        discard(1);
    }
    const std::uint32_t inside = display(2, points({{1, 0, 39}, {30, 0, 0}}));
    EXPECT_EQ(ray(0, 0, 3), Ids{inside});
}

TEST_F(Picking, EdgeSeenEndOnIsPickedAtItsNearerEnd)
{
    // Along the view direction of the orthographic camera: parallel to the ray.
    const std::uint32_t post = display(1, line({4, 3, -10}, {4, 3, 10}));
    const std::vector<Hit> hits = rayHits(0, 0, 5);
    ASSERT_EQ(idsOf(hits), Ids{post});
    EXPECT_EQ(hits[0].kind, Object3DPicker::kEdge);
    EXPECT_DOUBLE_EQ(hits[0].distance2, 25);
    EXPECT_DOUBLE_EQ(hits[0].depth, (10 - 50) * -50.0);  // the end nearer the eye
    EXPECT_EQ(ray(0, 0, 4.9), Ids{});
}

TEST_F(Picking, FacesNearestFirstWithVerticesAndEdgesPlacedAmongThemByDepth)
{
    for (Cam cam : {Cam::kOrtho, Cam::kPerspective}) {
        SCOPED_TRACE(nameOf(cam));
        useCamera(cam);
        const std::uint32_t farQuad = display(1, quad(-20, -20, 20, 20, 0));
        const std::uint32_t nearQuad = display(2, quad(-20, -20, 20, 20, 10));
        const std::uint32_t between = display(3, points({{1, 0, 5}}));
        const std::uint32_t beyond = display(4, line({-40, 1, -10}, {40, 1, -10}));

        const std::vector<Hit> hits = rayHits(0, 0, 8);
        EXPECT_EQ(idsOf(hits), (Ids{nearQuad, between, farQuad, beyond}));
        ASSERT_EQ(hits.size(), 4u);
        EXPECT_EQ(hits[0].kind, Object3DPicker::kFace);
        EXPECT_EQ(hits[0].distance2, 0);
        EXPECT_LT(hits[0].depth, hits[2].depth);
        EXPECT_EQ(hits[2].kind, Object3DPicker::kFace);

        // A ray that misses the quads still finds the line below them.
        EXPECT_EQ(ray(28, 0, 3), Ids{beyond});
        for (std::uint32_t n = 1; n <= 4; ++n) discard(n);
    }
}

TEST_F(Picking, EquivalentRecordsKeepTheFirstRecorded)
{
    // Faces are recorded first: a vertex at the depth of a face hit is
    // equivalent to it and dropped; so is a second vertex at the same
    // distance and depth as one recorded before it.
    const std::uint32_t floor = display(1, quad(-20, -20, 20, 20, 0));
    const std::uint32_t onFloor = display(2, points({{1, 0, 0}}));
    const std::uint32_t above = display(3, points({{0, 2, 5}}));
    const std::uint32_t twin = display(4, points({{0, 2, 5}}));

    std::vector<Object3D*> candidates;
    Box3<double> all;
    camera().getFrustum(all);
    d_picker.collectCandidates(all, candidates, candidates);
    std::uint32_t firstTwin = 0;
    for (Object3D* o : candidates)
        if (!firstTwin && (idOf(o) == above || idOf(o) == twin)) firstTwin = idOf(o);
    ASSERT_NE(firstTwin, 0u);

    EXPECT_EQ(ray(0, 0, 4), (Ids{firstTwin, floor}));
    // Without the floor the vertex on it is listed.
    remove(1);
    EXPECT_EQ(ray(0, 0, 4), (Ids{onFloor, firstTwin}));
}

TEST_F(Picking, WireframeGivesFaceOutlinesAsEdgesAndNoFaces)
{
    const std::uint32_t q = display(1, quad(-20, -20, 20, 20, 0));
    struct Row {
        bool wireframe;
        double x;  // ray through (x, 0)
        bool hit;
        Object3DPicker::HitKind kind;
    };
    const Row rows[] = {
        {false, 0, true, Object3DPicker::kFace},
        {false, 19, true, Object3DPicker::kFace},
        {true, 0, false, Object3DPicker::kFace},
        {true, 19, true, Object3DPicker::kEdge},  // one pixel from the outline
        {true, 22, true, Object3DPicker::kEdge},  // outside the face, near its outline
        {false, 22, false, Object3DPicker::kFace},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "wireframe " << r.wireframe << " at " << r.x);
        d_scene->getDrawProps()->setWireframe(r.wireframe);
        const std::vector<Hit> hits = rayHits(r.x, 0, 3);
        ASSERT_EQ(idsOf(hits), r.hit ? Ids{q} : Ids{});
        if (r.hit) {
            EXPECT_EQ(hits[0].kind, r.kind);
        }
    }
}

TEST_F(Picking, InvisibleDisplaysAreNeverHit)
{
    struct Row {
        bool shown, selected, hit;
    };
    const Row rows[] = {{true, false, true}, {false, false, false}, {false, true, true}, {true, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "shown " << r.shown << " selected " << r.selected);
        GeomRecord face = quad(-20, -20, 20, 20, 0);
        GeomRecord small = quad(-2, -2, 2, 2, 5);
        GeomRecord vertex = points({{1, 1, 10}});
        for (GeomRecord* g : {&face, &small, &vertex}) g->shown = r.shown, g->selected = r.selected;
        const std::uint32_t a = display(1, face), b = display(2, small), c = display(3, vertex);
        if (r.hit) {
            EXPECT_EQ(ray(0, 0, 3), (Ids{c, b, a}));
            // The large face partly inside first, then the two wholly inside.
            const Ids inBand = band(10);
            ASSERT_EQ(inBand.size(), 3u);
            EXPECT_EQ(inBand[0], a);
            EXPECT_EQ(std::set<std::uint32_t>(inBand.begin() + 1, inBand.end()), (std::set<std::uint32_t>{b, c}));
        } else {
            EXPECT_EQ(ray(0, 0, 3), Ids{});
            EXPECT_EQ(band(10), Ids{});
        }
        for (std::uint32_t n = 1; n <= 3; ++n) discard(n);
    }
}

TEST_F(Picking, RemovedAndMovedDisplaysFollowTheScene)
{
    const std::uint32_t q = display(1, quad(-5, -5, 5, 5, 0));
    EXPECT_EQ(ray(0, 0, 1), Ids{q});
    remove(1);
    EXPECT_EQ(ray(0, 0, 1), Ids{});
    EXPECT_EQ(band(20), Ids{});

    BatchBuilder add;
    add.call(kModelSceneKey, id(0), 2).ids({id(1)});
    ASSERT_EQ(run(add, 1), "");
    EXPECT_EQ(ray(0, 0, 1), Ids{q});

    // New geometry elsewhere: the group tree refiles it.
    BatchBuilder move;
    geomUpdate(move, id(1), quad(50, 20, 60, 30, 0));
    ASSERT_EQ(run(move, 1), "");
    EXPECT_EQ(ray(0, 0, 1), Ids{});
    EXPECT_EQ(ray(55, 25, 1), Ids{q});
}

TEST_F(Picking, NoHitGivesNothing)
{
    display(1, quad(30, 30, 40, 40, 0));
    EXPECT_TRUE(rayHits(0, 0, 5).empty());
    EXPECT_TRUE(band(10).empty());
}

// ---------------------------------------------------------------- frustum pick

TEST_F(Picking, FrustumFindsSpanningFacesAndListsWhollyInsideObjectsLast)
{
    for (Cam cam : {Cam::kOrtho, Cam::kPerspective}) {
        SCOPED_TRACE(nameOf(cam));
        useCamera(cam);
        d_scene->getDrawProps()->setWireframe(false);
        // The band shows about x, y in [-4.4, 4.4] (perspective) or [-10, 10]
        // (orthographic) at z = 0.
        const std::uint32_t small = display(1, quad(-2, -2, 2, 2, 0));     // wholly inside
        const std::uint32_t span = display(2, quad(-90, -50, 90, 50, 5));  // no vertex inside
        GeomRecord miss;                                                   // box partly inside, face outside
        miss.triangles.push_back(prim({{-40, 15, 0}, {15, -40, 0}, {-40, -40, 0}}));
        display(3, miss);
        display(4, quad(50, 20, 60, 30, 0));          // not a candidate
        GeomRecord corner = quad(-4, -4, -2, -2, 0);  // one face inside, one far off
        corner.rect(70, 30, 80, 40, 0, {1, 0, 0, 1});
        const std::uint32_t split = display(5, corner);
        const std::uint32_t across = display(6, line({-60, 1, 0}, {60, 1, 0}));  // crosses, ends outside

        const Ids hits = band(10);
        ASSERT_EQ(hits.size(), 4u);
        EXPECT_EQ(hits.back(), small);
        const Ids partial(hits.begin(), hits.end() - 1);
        for (std::uint32_t d : {span, split, across})
            EXPECT_NE(std::find(partial.begin(), partial.end(), d), partial.end()) << d;

        // The partial hits keep the walk's order.
        Box3<double> volume;
        camera().getWindowFrustum(Viewport(kWidth / 2 - 10, kHeight / 2 - 10, 20, 20), volume);
        std::vector<Object3D*> walkPartial, walkInside;
        d_picker.collectCandidates(volume, walkPartial, walkInside);
        EXPECT_EQ(idsOf(walkInside), Ids{small});
        Ids expected;
        for (std::uint32_t d : idsOf(walkPartial))
            if (std::find(partial.begin(), partial.end(), d) != partial.end()) expected.push_back(d);
        EXPECT_EQ(partial, expected);

        // In wireframe the spanning face counts only by its outline, which
        // lies outside.
        d_scene->getDrawProps()->setWireframe(true);
        const Ids wire = band(10);
        EXPECT_EQ(std::find(wire.begin(), wire.end(), span), wire.end());
        EXPECT_EQ(wire.size(), 3u);
        for (std::uint32_t n = 1; n <= 6; ++n) discard(n);
    }
}

TEST_F(Picking, FrustumCornersInEitherTurnAndRefusals)
{
    const std::uint32_t q = display(1, quad(-2, -2, 2, 2, 0));
    Box3<double> volume;
    camera().getWindowFrustum(Viewport(118, 54, 20, 20), volume);
    const double* c = volume.getCorners();
    double mirrored[24];
    const int order[8] = {3, 2, 1, 0, 7, 6, 5, 4};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) mirrored[3 * i + k] = c[3 * order[i] + k];
    std::vector<Object3D*> hits;
    ASSERT_EQ(d_picker.pickFrustum(mirrored, hits), Refusal::kNone);
    EXPECT_EQ(idsOf(hits), Ids{q});

    double flat[24];
    for (int i = 0; i < 24; ++i) flat[i] = c[i % 12];  // far face on the near face
    EXPECT_EQ(d_picker.pickFrustum(flat, hits), Refusal::kNoVolume);
    double same[24];
    for (int i = 0; i < 24; ++i) same[i] = c[i % 3];
    EXPECT_EQ(d_picker.pickFrustum(same, hits), Refusal::kNoVolume);
    for (double bad : {kNaN, kInf}) {
        double broken[24];
        std::copy(c, c + 24, broken);
        broken[17] = bad;
        EXPECT_EQ(d_picker.pickFrustum(broken, hits), Refusal::kNotFinite);
    }
    EXPECT_TRUE(hits.empty());
}

// ---------------------------------------------------------------- refusals and odd geometry

TEST_F(Picking, RayRefusals)
{
    display(1, quad(-5, -5, 5, 5, 0));
    const double start[3] = {0, 0, 40}, end[3] = {0, 0, -40};
    std::vector<Hit> hits;
    struct Row {
        const char* what;
        double start0, end2, tolerance;
        Refusal expected;
    };
    const Row rows[] = {
        {"NaN start", kNaN, -40, 2, Refusal::kNotFinite},
        {"infinite end", 0, -kInf, 2, Refusal::kNotFinite},
        {"NaN tolerance", 0, -40, kNaN, Refusal::kNotFinite},
        {"infinite tolerance", 0, -40, kInf, Refusal::kNotFinite},
        {"negative tolerance", 0, -40, -1, Refusal::kNegativeTolerance},
        {"fine", 0, -40, 2, Refusal::kNone},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const double s[3] = {r.start0, 0, 40}, e[3] = {0, 0, r.end2};
        EXPECT_EQ(d_picker.pickRay(s, e, r.tolerance, hits), r.expected);
        EXPECT_EQ(hits.size(), r.expected == Refusal::kNone ? 1u : 0u);
    }

    // A camera that has no viewport yet cannot place the ray.
    Camera* unplaced = makeCamera(Cam::kOrtho);
    ModelScene bare;
    bare.setCamera(unplaced);
    unplaced->unref();
    Object3DPicker other;
    other.setScene(&bare);  // let go again before the scene leaves the stack
    EXPECT_EQ(other.pickRay(start, end, 2, hits), Refusal::kCameraCannotPlace);
    bare.setCamera(nullptr);
    EXPECT_EQ(other.pickRay(start, end, 2, hits), Refusal::kNoCamera);
    other.setScene(nullptr);
    EXPECT_EQ(other.pickRay(start, end, 2, hits), Refusal::kNoScene);
    std::vector<Object3D*> objects;
    EXPECT_EQ(other.pickFrustum(std::vector<double>(24, 0).data(), objects), Refusal::kNoScene);
}

TEST_F(Picking, GeometryTheRoutinesRefuseIsNeverHitAndNeverStopsThePick)
{
    // Faces of two vertices, of collinear vertices (no plane) and with a
    // vertex that is not a number, all away from the ray and the band;
    // edges and points that are not numbers or of no length.
    const double box[6] = {-60, -60, -1, 60, 60, 1};
    auto* shape = new Shape(BoundingBox3<double>(box[0], box[1], box[2], box[3], box[4], box[5]));
    const double twoVerts[6] = {-50, -5, 0, -50, 5, 0};
    const double collinear[9] = {50, -5, 0, 50, 0, 0, 50, 5, 0};
    const double nanVertex[9] = {-50, -50, 0, 50, -50, 0, kNaN, 50, 0};
    shape->d_faces = {PolyFace3<double>(twoVerts, 2), PolyFace3<double>(collinear, 3), PolyFace3<double>(nanVertex, 3)};
    const double nanPoint[3] = {kNaN, 0, 0}, corner[3] = {40, 40, 0};
    shape->d_edges = {Segment3<double>::fromEnds(nanPoint, corner), Segment3<double>::fromEnds(corner, corner)};
    shape->d_points = {kNaN, 0, 0, 0, kInf, 0, 1, 1, 0};
    auto* hostile = new Shape(BoundingBox3<double>(box[0], box[1], box[2], box[3], box[4], box[5]));
    hostile->d_faces = shape->d_faces;
    hostile->d_edges = {Segment3<double>::fromEnds(nanPoint, corner), Segment3<double>::fromEnds(corner, nanPoint)};
    hostile->d_points = {kNaN, kNaN, kNaN};
    d_scene->addSceneObjects({shape, hostile});

    for (bool wireframe : {false, true}) {
        SCOPED_TRACE(wireframe ? "wireframe" : "solid");
        d_scene->getDrawProps()->setWireframe(wireframe);
        const std::vector<Hit> hits = rayHits(0, 0, 3);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].object, shape);
        EXPECT_EQ(hits[0].kind, Object3DPicker::kVertex);
        EXPECT_DOUBLE_EQ(hits[0].distance2, 2);
        Box3<double> volume;
        camera().getWindowFrustum(Viewport(118, 54, 20, 20), volume);
        std::vector<Object3D*> inBand;
        ASSERT_EQ(d_picker.pickFrustum(volume.getCorners(), inBand), Refusal::kNone);
        EXPECT_EQ(inBand, std::vector<Object3D*>{shape});
    }
    d_scene->removeSceneObjects({shape, hostile});
    shape->unref();
    hostile->unref();
}

// ---------------------------------------------------------------- candidates

TEST_F(Picking, RenderablesAreCandidatesBeforeSceneObjects)
{
    // The same face twice at one depth: the renderable's record, made first,
    // stays.
    display(1, quad(-10, -10, 10, 10, 0));
    auto* marker = new Marker(-10, -10, 10, 10, 0);
    d_scene->addRenderables({marker});
    const std::vector<Hit> hits = rayHits(0, 0, 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, marker);

    Box3<double> volume;
    camera().getFrustum(volume);
    std::vector<Object3D*> partial, inside;
    d_picker.collectCandidates(volume, partial, inside);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0], marker);
    EXPECT_EQ(inside[1], object<GeomDisplay>(1));

    // Hidden, it is skipped and the display's face is found.
    marker->setVisible(false);
    EXPECT_EQ(ray(0, 0, 1), Ids{id(1)});
    d_scene->removeRenderables({marker});
    marker->unref();
}

TEST_F(Picking, ModelTransformMovesWhatIsPicked)
{
    // Model x + 100 is world x: the transform column-major, the inverse row-major.
    double transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1};
    double inverse[16] = {1, 0, 0, -100, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    d_scene->setTransform(true, transform, inverse);
    const std::uint32_t q = display(1, quad(-5, -5, 5, 5, 0));
    const std::uint32_t v = display(2, points({{3, 0, 10}}));

    EXPECT_EQ(ray(0, 0, 4), Ids{});
    const std::vector<Hit> hits = rayHits(100, 0, 4);
    EXPECT_EQ(idsOf(hits), (Ids{v, q}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_DOUBLE_EQ(hits[0].distance2, 9);
    EXPECT_DOUBLE_EQ(hits[0].depth, (10 - 50) * -50.0);
    EXPECT_DOUBLE_EQ(hits[1].depth, 2500);

    Box3<double> volume;
    camera().getWindowFrustum(Viewport(128 + 100 - 8, 64 - 8, 16, 16), volume);
    std::vector<Object3D*> inBand;
    ASSERT_EQ(d_picker.pickFrustum(volume.getCorners(), inBand), Refusal::kNone);
    EXPECT_EQ(idsOf(inBand), (Ids{q, v}));  // both wholly inside, in the walk's order
    EXPECT_EQ(band(10), Ids{});
}

// ---------------------------------------------------------------- Java record

TEST_F(Picking, RecordSetsTheSceneAndRefusesOtherObjects)
{
    const std::uint32_t q = display(1, quad(-5, -5, 5, 5, 0));
    BatchBuilder b;
    b.create(kPickerKey, id(10)).update(id(10)).u32(id(0));
    ASSERT_EQ(run(b, 2), "");
    auto* picker = object<nbObject3DPicker>(10);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getScene(), d_scene);

    struct Row {
        const char* what;
        std::uint32_t sceneId;
        const char* error;
    };
    const Row rows[] = {
        {"a display", q, "is not a ModelScene"},
        {"a dead identifier", id(55), "does not exist"},
        {"the picker itself", id(10), "is not a ModelScene"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BatchBuilder u;
        u.update(id(10)).u32(r.sceneId);
        const std::string error = run(u, 1);
        EXPECT_NE(error.find(r.error), std::string::npos) << error;
        EXPECT_EQ(picker->getScene(), d_scene);  // unchanged
    }
    BatchBuilder none;
    none.update(id(10)).u32(0);
    ASSERT_EQ(run(none, 1), "");
    EXPECT_EQ(picker->getScene(), nullptr);
}

TEST_F(Picking, SceneDeletedBeforeThePickerStaysUsableUntilLetGo)
{
    const std::uint32_t q = display(1, quad(-5, -5, 5, 5, 0));
    GeomDisplay* shown = object<GeomDisplay>(1);
    BatchBuilder b;
    b.create(kPickerKey, id(10)).update(id(10)).u32(id(0)).del(id(0));
    ASSERT_EQ(run(b, 3), "");
    d_picker.setScene(nullptr);
    auto* picker = object<nbObject3DPicker>(10);
    EXPECT_EQ(object<ModelScene>(0), nullptr);
    // The scene lives on in the picker, and with it its hold on the display.
    EXPECT_EQ(shown->refCount(), 2);
    const double start[3] = {0, 0, 40}, end[3] = {0, 0, -40};
    std::vector<Hit> hits;
    ASSERT_EQ(picker->pickRay(start, end, 1, hits), Refusal::kNone);
    EXPECT_EQ(idsOf(hits), Ids{q});

    BatchBuilder letGo;
    letGo.update(id(10)).u32(0);
    ASSERT_EQ(run(letGo, 1), "");
    EXPECT_EQ(shown->refCount(), 1);  // the scene is gone
    EXPECT_EQ(picker->pickRay(start, end, 1, hits), Refusal::kNoScene);
}

}  // namespace
