// Grid cells, grid displays and raster displays without GL: the cell's
// corners, faces and texture coordinates, the choice of walls, and the
// records of both displays through the command stream, refused ones
// included.
#include "DisplayRecords.h"

#include "math/PolyFace3.h"
#include "mv/FDSRasterDisplay.h"
#include "mv/GridCellPrimitive.h"
#include "mv/GridDisplay.h"
#include "mv/MaterialDisplay.h"
#include "mv/ModelScene.h"
#include "scene3d/image/Image.h"
#include "scene3d/image/ImageManager.h"
#include "scene3d/prim/Material.h"
#include "scene3d/prim/VestraPrimAttrSet.h"
#include "scene3d/prim/VestraPrimitiveTree.h"
#include "scene3d/view/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

class Recorder : public IModifiedListener {
public:
    void modifying(Modifiable*, std::int32_t code) override { events.push_back("modifying " + std::to_string(code)); }
    void modified(Modifiable*, std::uint32_t mask) override { events.push_back("modified " + std::to_string(mask)); }
    std::vector<std::string> events;
};

// Fixture for the grid and cell tests; each test works in its own block of object ids, so objects
// from one test cannot be found by another.
class Displays : public ::testing::Test {
protected:
    // The display classes' keys are registered once for the whole suite, before any test builds a
    // batch.
    static void SetUpTestSuite() { registerDisplayKeys(); }

    void SetUp() override
    {
        // Each test gets the next block of 100 ids starting at 50000, e.g. the first test uses
        // 50000.., the second 50100..; the static counter persists across tests.
        static std::uint32_t next = 50000;
        d_base = next;
        next += 100;
    }
    void TearDown() override
    {
        // Offsets 0..39 are cleared whether or not the test created them; the tests only use
        // offsets in this range, and the raster tests use offset 39 as an id that stays empty.
        for (std::uint32_t n = 0; n < 40; ++n) NativeManager::deleteObject(id(n));
    }

    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    // Looks up the object at offset n and casts it to T; the null check reports which offset
    // failed to resolve.
    template <class T> T& object(std::uint32_t n) const
    {
        T* t = TransferStream::castObject<T>(NativeManager::lookupObject(id(n)));
        EXPECT_NE(t, nullptr) << "object " << n;
        return *t;
    }

    // Creates the grid and sends its record in one batch; the count given to run matches the two
    // commands built here, and an empty string means the batch was accepted.
    void makeGrid(std::uint32_t n, const GridRecord& r)
    {
        BatchBuilder b;
        b.create(kGridKey, id(n));
        gridUpdate(b, id(n), r);
        ASSERT_EQ(run(b, 2), "");
    }

    std::uint32_t d_base = 0;
};

// A grid of uneven spacing; cell (1, 0, 1) spans x 1..3, y 0..2, z 20..40.
GridRecord unevenGrid()
{
    // Box is min x, y, z then max x, y, z; each coords list holds the cell boundaries on one axis,
    // so x has 3 cells, and y and z have 2 each.
    GridRecord r;
    r.box = {0, 0, 10, 6, 5, 40};
    r.coords[0] = {0, 1, 3, 6};
    r.coords[1] = {0, 2, 5};
    r.coords[2] = {10, 20, 40};
    r.outline = true;
    return r;
}

// Position only, as an array, so vertices compare with == and can be kept in a std::set.
std::array<float, 3> pos(const Vertex& v)
{
    return {v.d_pos[0], v.d_pos[1], v.d_pos[2]};
}

TEST_F(Displays, CellCornersFacesAndWinding)
{
    makeGrid(0, unevenGrid());
    const std::uint8_t white[4] = {255, 255, 255, 255};
    const float origin[3] = {0, 0, 0};
    GridCellPrimitive cell(&object<GridDisplay>(0), 1, 0, 1, white, origin, 1, 1);
    // Six faces of four corners each; vertex 0 is the low corner (1, 0, 20) and vertex 5 the high
    // corner (3, 2, 40) of cell (1, 0, 1).
    ASSERT_EQ(cell.getNumVerts(), 24u);
    EXPECT_EQ(cell.getGLMode(), static_cast<std::uint32_t>(7));  // GL_QUADS
    EXPECT_EQ(pos(cell.getVertex(0)), (std::array<float, 3>{1, 0, 20}));
    EXPECT_EQ(pos(cell.getVertex(5)), (std::array<float, 3>{3, 2, 40}));

    // Each face: its four corners lie on one side of the box, are the four
    // distinct corners of that side, and wind outward (the normal of the
    // first three agrees with the vertex normal).
    const double lo[3] = {1, 0, 20}, hi[3] = {3, 2, 40};
    std::set<std::array<float, 3>> all;
    for (int f = 0; f < 6; ++f) {
        Vertex v[4];
        for (int n = 0; n < 4; ++n) v[n] = cell.getVertex(4 * f + n);
        const float* normal = v[0].d_normal;
        // The face's axis is the one component of its normal that is nonzero; a positive normal
        // puts the face on the box's high side, a negative one on the low side.
        int axis = -1;
        for (int a = 0; a < 3; ++a)
            if (normal[a] != 0) axis = a;
        ASSERT_GE(axis, 0) << "face " << f;
        EXPECT_EQ(std::fabs(normal[axis]), 1.0f);
        const double side = normal[axis] > 0 ? hi[axis] : lo[axis];
        std::set<std::array<float, 3>> corners;
        for (const Vertex& x : v) {
            EXPECT_EQ(x.d_pos[axis], float(side)) << "face " << f;
            EXPECT_EQ(std::vector<float>(x.d_normal, x.d_normal + 3), std::vector<float>(normal, normal + 3));
            corners.insert(pos(x));
            all.insert(pos(x));
        }
        EXPECT_EQ(corners.size(), 4u) << "face " << f;
        // The edges from corner 0 to corners 1 and 2; their cross product must point the same way
        // as the normal along the face's axis for the face to wind outward.
        const float e1[3] = {v[1].d_pos[0] - v[0].d_pos[0], v[1].d_pos[1] - v[0].d_pos[1],
                             v[1].d_pos[2] - v[0].d_pos[2]};
        const float e2[3] = {v[2].d_pos[0] - v[0].d_pos[0], v[2].d_pos[1] - v[0].d_pos[1],
                             v[2].d_pos[2] - v[0].d_pos[2]};
        const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
        EXPECT_GT(cross[axis] * normal[axis], 0) << "face " << f << " winds inward";
    }
    // Across the six faces only the box's eight corners appear.
    EXPECT_EQ(all.size(), 8u);

    // getFaces: the same corners in the same order, planes facing out.
    std::vector<PolyFace3<double>> faces;
    cell.getFaces(faces);
    ASSERT_EQ(faces.size(), 6u);
    for (int f = 0; f < 6; ++f) {
        ASSERT_EQ(faces[f].getNumVerts(), 4);
        for (int n = 0; n < 4; ++n) {
            const Vertex v = cell.getVertex(4 * f + n);
            // The face corners are the float vertex positions widened to double, so exact equality
            // holds.
            for (int a = 0; a < 3; ++a) EXPECT_EQ(faces[f].getVertex(n)[a], double(v.d_pos[a]));
        }
        const Vertex v = cell.getVertex(4 * f);
        for (int a = 0; a < 3; ++a) {
            // The plane's first three coefficients are zero where the vertex normal is zero and
            // share its sign elsewhere, which is what facing out means here.
            if (v.d_normal[a] == 0)
                EXPECT_EQ(faces[f].getPlane()[a], 0.0) << "face " << f;
            else
                EXPECT_GT(faces[f].getPlane()[a] * v.d_normal[a], 0.0) << "face " << f;
        }
    }
}

TEST_F(Displays, CellTextureCoordinatesAndTheSharedScratchVertex)
{
    makeGrid(0, unevenGrid());
    const std::uint8_t rgba[4] = {10, 20, 30, 40};
    const float origin[3] = {0.5f, 1, 4};
    // The last two arguments scale the texture coordinates; e.g. vertex 2 at (3, 2, 20) on the z
    // low face gives s = 2 * (3 - 0.5) = 5 and t = (2 - 1) / 2 = 0.5.
    GridCellPrimitive cell(&object<GridDisplay>(0), 1, 0, 1, rgba, origin, 2, 0.5f);
    // Vertex, its corner, then (s, t): z faces (2 dx, dy / 2); x faces
    // (dy / 2, 2 dz); y faces (2 dx, 2 dz), d measured from the origin.
    struct Case {
        std::uint32_t v;
        std::array<float, 3> corner;
        float s, t;
    };
    // The vertex numbers show the face order: 0..3 z low, 4..7 z high, 8..11 x low, 12..15 x high,
    // 16..19 y high, 20..23 y low.
    const Case cases[] = {
        {2, {3, 2, 20}, 5.0f, 0.5f},     // z low
        {4, {3, 0, 40}, 5.0f, -0.5f},    // z high
        {9, {1, 2, 40}, 0.5f, 72.0f},    // x low
        {12, {3, 0, 20}, -0.5f, 32.0f},  // x high
        {18, {3, 2, 40}, 5.0f, 72.0f},   // y high
        {20, {1, 0, 20}, 1.0f, 32.0f},   // y low
    };
    for (const Case& c : cases) {
        // The reference is read before the next getVertex call, because every cell writes into the
        // same vertex.
        const Vertex& v = cell.getVertex(c.v);
        EXPECT_EQ(pos(v), c.corner) << "vertex " << c.v;
        EXPECT_FLOAT_EQ(v.d_texCoord[0], c.s) << "vertex " << c.v;
        EXPECT_FLOAT_EQ(v.d_texCoord[1], c.t) << "vertex " << c.v;
        EXPECT_EQ(std::vector<int>(v.d_color, v.d_color + 4), (std::vector<int>{10, 20, 30, 40}));
        EXPECT_EQ(v.d_flag, 1);
    }

    // One scratch vertex for every cell; beyond 23 it is left as it was.
    GridCellPrimitive other(&object<GridDisplay>(0), 0, 0, 0, rgba, origin, 1, 1);
    const Vertex* a = &cell.getVertex(0);
    EXPECT_EQ(a, &other.getVertex(0));
    const std::array<float, 3> before = pos(other.getVertex(5));
    EXPECT_EQ(pos(cell.getVertex(24)), before);

    // copyVertices gives what getVertex gives, vertex by vertex.
    Vertex copies[24];
    cell.copyVertices(copies, 24);
    for (std::uint32_t v = 0; v < 24; ++v) {
        // Copied by value, since the next getVertex call overwrites the shared vertex that the
        // reference would point to.
        const Vertex one = cell.getVertex(v);
        EXPECT_EQ(std::memcmp(&one, &copies[v], sizeof(Vertex)), 0) << "vertex " << v;
    }
}

TEST_F(Displays, CellOfAGridThatShrankCollapsesToTheOrigin)
{
    makeGrid(0, unevenGrid());
    GridDisplay& grid = object<GridDisplay>(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    const float origin[3] = {0, 0, 0};
    // Cell (2, 1, 1) is the last cell that fits the uneven grid: x has four boundaries, so i + 1
    // must be at most 3; y and z have three, so j + 1 and k + 1 must be at most 2.
    GridCellPrimitive cell(&grid, 2, 1, 1, white, origin, 1, 1);
    EXPECT_TRUE(GridCellPrimitive::fits(grid, 2, 1, 1));
    EXPECT_FALSE(GridCellPrimitive::fits(grid, 3, 1, 1));
    EXPECT_FALSE(GridCellPrimitive::fits(grid, 0, 2, 0));
    // An index of 0xFFFFFFFF is refused as well, because i + 1 wraps to zero.
    EXPECT_FALSE(GridCellPrimitive::fits(grid, 0, 0, 0xFFFFFFFFu));

    GridRecord smaller = unevenGrid();
    // x keeps only boundaries 0 and 1, so the existing cell with i = 2 no longer fits the grid.
    smaller.coords[0] = {0, 1};
    BatchBuilder b;
    gridUpdate(b, id(0), smaller);
    ASSERT_EQ(run(b, 1), "");
    // Every corner of the cell that no longer fits reads as the origin, but getFaces still returns
    // six faces.
    for (std::uint32_t v = 0; v < 24; ++v) EXPECT_EQ(pos(cell.getVertex(v)), (std::array<float, 3>{0, 0, 0}));
    std::vector<PolyFace3<double>> faces;
    cell.getFaces(faces);
    EXPECT_EQ(faces.size(), 6u);
}

TEST_F(Displays, GridRecordSetsTheMeshAndItsQuads)
{
    BatchBuilder m;
    m.create(kSurfaceKey, id(5));
    surfaceUpdate(m, id(5), {0, 0, 1, 1});
    ASSERT_EQ(run(m, 2), "");
    // Tile size 2 along s and 4 along t; the quad below reads these values.
    object<MaterialDisplay>(5).setTileSize(2, 4);

    GridRecord r = unevenGrid();
    r.showQuads = true;
    r.material = id(5);
    // Four corners at z = 10: (0, 0), (4, 0), (4, 2), (0, 2).
    r.quads.push_back({0, 0, 10, 4, 0, 10, 4, 2, 10, 0, 2, 10});  // facing +z
    makeGrid(0, r);
    GridDisplay& grid = object<GridDisplay>(0);
    EXPECT_TRUE(grid.isVisible());
    EXPECT_EQ(grid.coords(0), (std::vector<double>{0, 1, 3, 6}));
    EXPECT_EQ(grid.coords(2), (std::vector<double>{10, 20, 40}));
    EXPECT_EQ(grid.getBounds(), BoundingBox3<double>(0, 0, 10, 6, 5, 40));
    ASSERT_EQ(grid.quads().size(), 1u);
    const QuadPrim& q = grid.quads()[0];
    EXPECT_EQ(grid.getMaterial(), &object<MaterialDisplay>(5));
    // Flat normal; s along x in tiles of 2, t along y in tiles of 4.
    const Vertex& c = q.getVertex(2);
    EXPECT_EQ(std::vector<float>(c.d_normal, c.d_normal + 3), (std::vector<float>{0, 0, 1}));
    // Vertex 2 sits at (4, 2, 10), so s = 4 / 2 = 2 and t = 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(c.d_texCoord[0], 2.0f);
    EXPECT_FLOAT_EQ(c.d_texCoord[1], 0.5f);

    // Everything off: invisible; no quads.
    GridRecord off = unevenGrid();
    // unevenGrid sets only the outline, so with outline off no part of the grid is shown.
    off.outline = false;
    BatchBuilder b;
    gridUpdate(b, id(0), off);
    ASSERT_EQ(run(b, 1), "");
    EXPECT_FALSE(grid.isVisible());
    EXPECT_TRUE(grid.quads().empty());
}

TEST_F(Displays, RefusedGridRecordsChangeNothing)
{
    makeGrid(0, unevenGrid());
    const GridDisplay& grid = object<GridDisplay>(0);
    // A count the batch cannot hold, a list cut short, a record cut short.
    BatchBuilder huge;
    // The layout follows what gridUpdate writes, but the list count 0x20000000 would need 4 GiB of
    // doubles and is followed by a single one.
    huge.update(id(0)).u32(0).f64s({0, 0, 0, 1, 1, 1}).u32(0x20000000).f64(1);
    BatchBuilder cut;
    // The count says three doubles but only two follow.
    cut.update(id(0)).u32(0).f64s({0, 0, 0, 1, 1, 1}).u32(3).f64s({1, 2});
    BatchBuilder quads;
    // The last count announces 1000 entries and nothing follows it.
    quads.update(id(0)).u32(0).f64s({0, 0, 0, 1, 1, 1}).u32(0).u32(0).u32(0).byte(1).u32(0).u32(1000);
    BatchBuilder tail;
    {
        GridRecord r = GridRecord::uniform({0, 0, 0, 9, 9, 9}, 3);
        gridUpdate(tail, id(0), r);
    }
    const std::vector<std::uint8_t> whole = tail.bytes();
    BatchBuilder shortened;
    // The same bytes as a full record, minus the last two.
    for (std::size_t i = 0; i + 2 < whole.size(); ++i) shortened.byte(whole[i]);
    for (const BatchBuilder* b : {&huge, &cut, &quads, &shortened}) {
        // Each refused batch returns a message and leaves the grid with its earlier coordinates,
        // visibility and outline.
        EXPECT_NE(run(*b, 1), "");
        EXPECT_EQ(grid.coords(0), (std::vector<double>{0, 1, 3, 6}));
        EXPECT_TRUE(grid.isVisible());
        EXPECT_TRUE(grid.showsOutline());
    }
}

TEST_F(Displays, WallsFaceAwayFromTheCamera)
{
    // Box x -20..20, y -20..20, z -30..30. Flags in wall order: x min, x max,
    // y min, y max, z min, z max.
    struct Case {
        const char* name;
        std::uint32_t key;
        std::array<double, 3> eye, target;
        std::array<int, 6> walls;
    };
    // A wall is shown when it faces away from the eye; e.g. looking along +x from x = -100, the
    // near x min wall is hidden and the far x max wall is shown.
    const Case cases[] = {
        // Along +x: the side walls are edge-on and count as facing away.
        {"ortho from min x", kOrthoKey, {-100, 0, 0}, {0, 0, 0}, {0, 1, 1, 1, 1, 1}},
        {"ortho oblique", kOrthoKey, {-100, -80, -60}, {0, 0, 0}, {0, 1, 0, 1, 0, 1}},
        {"ortho from max x", kOrthoKey, {100, 5, 0}, {0, 5, 0}, {1, 0, 1, 1, 1, 1}},
        {"perspective inside", kPerspectiveKey, {1, 2, 3}, {10, 2, 3}, {1, 1, 1, 1, 1, 1}},
        {"perspective from min x", kPerspectiveKey, {-50, 0, 0}, {0, 0, 0}, {0, 1, 1, 1, 1, 1}},
        {"perspective above", kPerspectiveKey, {0, 0, 100}, {0, 0, 0}, {1, 1, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        BatchBuilder b;
        b.create(c.key, id(1));
        // When the eye is straight above the origin the view runs along z, so y is used as the up
        // vector instead of z, which would be parallel to the view.
        const bool up = c.eye[0] == 0 && c.eye[1] == 0;
        cameraUpdate(b, id(1), c.eye, c.target, up ? std::array<double, 3>{0, 1, 0} : std::array<double, 3>{0, 0, 1}, 1,
                     500, c.key == kOrthoKey ? 100 : 1.0);
        b.create(kGridKey, id(0));
        GridRecord r = GridRecord::uniform({-20, -20, -30, 20, 20, 30}, 10);
        r.gridLines = true;
        r.camera = id(1);
        gridUpdate(b, id(0), r);
        // Four commands: create the camera, update it, create the grid, and update the grid.
        ASSERT_EQ(run(b, 4), "") << c.name;
        GridDisplay& grid = object<GridDisplay>(0);
        grid.updateWalls();
        std::array<int, 6> walls{};
        for (int w = 0; w < 6; ++w) walls[w] = grid.wallVisible(w) ? 1 : 0;
        EXPECT_EQ(walls, c.walls) << c.name;
        // Both ids are freed, so the next case can create a camera of another class and a new grid
        // under the same ids.
        NativeManager::deleteObject(id(0));
        NativeManager::deleteObject(id(1));
    }
}

TEST_F(Displays, WallsAreChosenAgainOnlyAfterAChange)
{
    BatchBuilder b;
    b.create(kOrthoKey, id(1)).create(kOrthoKey, id(2));
    cameraUpdate(b, id(1), {-100, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1, 500, 100);
    cameraUpdate(b, id(2), {100, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1, 500, 100);
    ASSERT_EQ(run(b, 4), "");
    GridRecord r = GridRecord::uniform({-20, -20, -30, 20, 20, 30}, 10);
    r.gridLines = true;
    makeGrid(0, r);
    GridDisplay& grid = object<GridDisplay>(0);

    // No camera: the flags stay as they were (all off).
    grid.updateWalls();
    // With no camera, updateWalls counts no choice and leaves every wall flag off.
    EXPECT_EQ(grid.wallChoices(), 0u);
    EXPECT_FALSE(grid.wallVisible(1));

    r.camera = id(1);
    BatchBuilder u;
    gridUpdate(u, id(0), r);
    ASSERT_EQ(run(u, 1), "");
    grid.updateWalls();
    // The second call makes no new choice, because nothing changed since the first one.
    grid.updateWalls();
    EXPECT_EQ(grid.wallChoices(), 1u);
    EXPECT_TRUE(grid.wallVisible(1));

    // The camera moves: chosen again, once. The grid's own listeners are
    // not told: its box stays, and the view's holders hear the camera.
    Recorder rec;
    grid.addListener(&rec);
    BatchBuilder move;
    cameraUpdate(move, id(1), {100, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1, 500, 100);
    ASSERT_EQ(run(move, 1), "");
    // Moving the camera only marks the walls for a new choice; the grid's own listeners get no
    // notice.
    EXPECT_TRUE(grid.wallsDirty());
    EXPECT_TRUE(rec.events.empty());
    grid.removeListener(&rec);
    grid.updateWalls();
    grid.updateWalls();
    EXPECT_EQ(grid.wallChoices(), 2u);
    // Seen from +x the wall choice flips: the x min wall is now shown and x max is hidden.
    EXPECT_TRUE(grid.wallVisible(0));
    EXPECT_FALSE(grid.wallVisible(1));

    // Another camera's change does not concern the grid.
    BatchBuilder other;
    cameraUpdate(other, id(2), {-100, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1, 500, 100);
    ASSERT_EQ(run(other, 1), "");
    // A change to a camera the grid does not hold leaves its walls unmarked.
    EXPECT_FALSE(grid.wallsDirty());

    // The grid listens to its camera while it holds it, and lets it go.
    Camera& camera = object<Camera>(1);
    camera.ref();
    EXPECT_EQ(camera.refCount(), 3);  // Java's, the grid's, ours
    r.camera = id(2);
    BatchBuilder swap;
    gridUpdate(swap, id(0), r);
    ASSERT_EQ(run(swap, 1), "");
    // Switching the grid to camera 2 drops its reference to camera 1 and removes it from that
    // camera's listeners; our own reference is released at the end.
    EXPECT_EQ(camera.refCount(), 2);
    for (auto* l : camera.listeners()) EXPECT_NE(l, static_cast<IModifiedListener*>(&grid));
    camera.unref();
}

TEST_F(Displays, DeletedGridStopsListeningToItsCamera)
{
    BatchBuilder b;
    b.create(kOrthoKey, id(1));
    cameraUpdate(b, id(1), {-100, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1, 500, 100);
    ASSERT_EQ(run(b, 2), "");
    GridRecord r = GridRecord::uniform({-20, -20, -30, 20, 20, 30}, 10);
    r.gridLines = true;
    r.camera = id(1);
    makeGrid(0, r);
    // The camera's listener count while the grid holds it; deleting the grid must remove exactly
    // one listener.
    const std::size_t listening = object<Camera>(1).listeners().size();
    // The grid goes first; the camera must no longer call it.
    NativeManager::deleteObject(id(0));
    EXPECT_EQ(object<Camera>(1).listeners().size(), listening - 1);
    BatchBuilder move;
    cameraUpdate(move, id(1), {100, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1, 500, 100);
    // A camera update after the grid is gone is still accepted.
    EXPECT_EQ(run(move, 1), "");
}

// ---------------------------------------------------------------- raster

// Two meshes: A, 4 x 3 x 2 cells of 1 from the origin; B, 2 x 2 x 2 cells
// of 5 from (10, 0, 0).
class Rasters : public Displays {
protected:
    // The base SetUp runs first, so the id block is chosen before any object is created.
    void SetUp() override
    {
        Displays::SetUp();
        // A has boundaries 0..4, 0..3 and 0..2, so 5, 4 and 3 coordinates; B has 10, 15, 20 on x
        // and 0, 5, 10 on y and z.
        makeGrid(kA, GridRecord::uniform({0, 0, 0, 4, 3, 2}, 1));
        makeGrid(kB, GridRecord::uniform({10, 0, 0, 20, 10, 10}, 5));
        BatchBuilder b;
        b.create(kRasterKey, id(kRaster)).create(kSurfaceKey, id(kMaterial));
        surfaceUpdate(b, id(kMaterial), {0, 0.5f, 1, 1});
        // Three commands: create the raster, create the surface, and update the surface.
        ASSERT_EQ(run(b, 3), "");
    }

    static constexpr std::uint32_t kA = 0, kB = 1, kRaster = 2, kMaterial = 3;

    FDSRasterDisplay& raster() { return object<FDSRasterDisplay>(kRaster); }

    // Four cells: A (0, 0, 0) and A (3, 2, 1) in A's one block, then B (1, 1, 1) in B's block, and
    // B (0, 1, 0) in B's extra block; the record colour is opaque red.
    RasterRecord twoMeshes()
    {
        RasterRecord r;
        r.color = std::array<float, 4>{1, 0, 0, 1};
        MeshGroupRecord a;
        a.grid = id(kA);
        a.blocks.push_back({0, {0, 0, 0}, {{0, 0, 0}, {3, 2, 1}}});
        MeshGroupRecord b;
        b.grid = id(kB);
        b.blocks.push_back({id(kMaterial), {0, 0, 0}, {{1, 1, 1}}});
        b.extra = CellBlockRecord{0, {0, 0, 0}, {{0, 1, 0}}};
        r.groups = {a, b};
        return r;
    }

    // Sends one raster record as a single update and returns run's message, which is empty when
    // the record is accepted.
    std::string send(const RasterRecord& r)
    {
        BatchBuilder b;
        rasterUpdate(b, id(kRaster), r);
        return run(b, 1);
    }
};

TEST_F(Rasters, CellsOfTwoMeshes)
{
    ASSERT_EQ(send(twoMeshes()), "");
    FDSRasterDisplay& d = raster();
    ASSERT_EQ(d.cells().size(), 4u);
    EXPECT_TRUE(d.isEnabled());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.getNumPrimitives(), 4u);
    // The bounds cover A's cells at 0..1 and 3..4 on x, together with B's cells at 10..20, 5..10
    // and 0..10, giving 0..20, 0..10, 0..10.
    EXPECT_EQ(d.getBounds(), BoundingBox3<double>(0, 0, 0, 20, 10, 10));
    // Record order; each cell on its block's grid, in the record's colour.
    const std::array<std::uint32_t, 4> grids = {kA, kA, kB, kB};
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(d.cells()[c].grid(), &object<GridDisplay>(grids[c])) << "cell " << c;
        // The red float colour {1, 0, 0, 1} becomes the bytes 255, 0, 0, 255 in every cell.
        EXPECT_EQ(std::vector<int>(d.cells()[c].color(), d.cells()[c].color() + 4), (std::vector<int>{255, 0, 0, 255}));
    }
    // Cell 1 is A (3, 2, 1), which is the second cell of A's block.
    EXPECT_EQ(d.cells()[1].i(), 3u);
    EXPECT_EQ(d.cells()[1].k(), 1u);
    // One attribute set per block: quads, opaque, unselected, shown.
    EXPECT_EQ(d.cells()[0].getAttrSet(), d.cells()[1].getAttrSet());
    auto* set = dynamic_cast<VestraPrimAttrSet*>(d.cells()[0].getAttrSet());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getKind(), 3u);
    EXPECT_TRUE(set->isOpaque());
    EXPECT_TRUE(set->isShown());
    EXPECT_FALSE(set->isSelected());
    EXPECT_EQ(set->getTexture(), nullptr);
    // Six faces a cell.
    std::vector<PolyFace3<double>> faces;
    d.getFaces(faces);
    // Four cells with six faces each.
    EXPECT_EQ(faces.size(), 24u);

    // Without the record's colour each block takes its material's; a
    // translucent colour gives a translucent set.
    RasterRecord own = twoMeshes();
    own.color.reset();
    own.groups[0].blocks[0].material = id(kMaterial);
    own.groups[1].extra->material = id(kMaterial);
    BatchBuilder m;
    surfaceUpdate(m, id(kMaterial), {0, 0.5f, 1, 0.5f});
    ASSERT_EQ(run(m, 1), "");
    ASSERT_EQ(send(own), "");
    // The material's alpha of 0.5 scales to 0.5 * 255 = 127.5, which is stored as 127; cell 3 is
    // B's extra block.
    EXPECT_EQ(std::vector<int>(d.cells()[3].color(), d.cells()[3].color() + 4), (std::vector<int>{0, 127, 255, 127}));
    EXPECT_FALSE(d.cells()[3].getAttrSet()->isOpaque());
}

TEST_F(Rasters, TexturedBlockCarriesTheMaterial)
{
    auto* image = new Image;
    ASSERT_TRUE(image->allocate(4, 4, 24));
    // The name includes the test's id base, so it cannot clash with an image added by another
    // test.
    const std::string name = "raster-texture-" + std::to_string(d_base);
    ImageManager::add(name, image);
    // The test drops its own reference once the image is handed to the manager.
    image->unref();
    BatchBuilder m;
    surfaceUpdate(m, id(kMaterial), {1, 1, 1, 1}, std::u16string(name.begin(), name.end()), 4, 0.5);
    ASSERT_EQ(run(m, 1), "");

    RasterRecord r = twoMeshes();
    r.color.reset();
    r.groups[0].blocks[0].material = id(kMaterial);
    // The block origin moves to y = 1, so the texture t coordinate is measured from there.
    r.groups[0].blocks[0].origin = {0, 1, 0};
    r.groups[1].extra->material = id(kMaterial);
    ASSERT_EQ(send(r), "");
    const GridCellPrimitive& cell = raster().cells()[1];  // (3, 2, 1) of A
    EXPECT_EQ(cell.getAttrSet()->getTexture(), object<MaterialDisplay>(kMaterial).getMaterial());
    // z low face, vertex 2: corner (4, 3, 1); s = dx / 4, t = dy / 0.5.
    const Vertex& v = cell.getVertex(2);
    EXPECT_FLOAT_EQ(v.d_texCoord[0], 1.0f);
    // dx = 4 - 0 gives s = 4 / 4 = 1; dy = 3 - 1 = 2 gives t = 2 / 0.5 = 4.
    EXPECT_FLOAT_EQ(v.d_texCoord[1], 4.0f);
    // Removing the name keeps the image out of later tests.
    ImageManager::removeName(name);
}

TEST_F(Rasters, RefusedRecordsLeaveTheDisplayAsItWas)
{
    ASSERT_EQ(send(twoMeshes()), "");
    const BoundingBox3<double> bounds = raster().getBounds();
    // The attribute set is kept as a pointer so the loop can check that a refused record did not
    // replace it.
    const PrimitiveAttrSet* set = raster().cells()[0].getAttrSet();

    struct Case {
        const char* name;
        RasterRecord record;
    };
    std::vector<Case> cases;
    {
        RasterRecord r = twoMeshes();
        r.groups[0].blocks[0].cells.push_back({4, 0, 0});  // A has 5 x coordinates: i + 1 = 5
        cases.push_back({"index past the x list", r});
        r = twoMeshes();
        // B has three y coordinates, so j = 2 needs a fourth.
        r.groups[1].extra->cells.push_back({0, 2, 0});
        cases.push_back({"index past the y list", r});
        r = twoMeshes();
        r.groups[0].blocks[0].cells.push_back({0xFFFFFFFFu, 0, 0});
        cases.push_back({"index that wraps", r});
        r = twoMeshes();
        r.total = 3;
        cases.push_back({"more cells than announced", r});
        r = twoMeshes();
        r.groups[1].grid = id(kMaterial);  // not a grid
        cases.push_back({"grid of another class", r});
        r = twoMeshes();
        r.groups[1].grid = id(39);  // nothing there
        cases.push_back({"grid that does not resolve", r});
        r = twoMeshes();
        r.color.reset();
        // Block A has material 0, so without the record colour it has nothing to take its colour
        // from.
        cases.push_back({"no colour and no material", r});
    }
    for (const Case& c : cases) {
        // Each refused record must leave the cells, bounds, attribute set and both held grids as
        // they were.
        EXPECT_NE(send(c.record), "") << c.name;
        EXPECT_EQ(raster().cells().size(), 4u) << c.name;
        EXPECT_EQ(raster().getBounds(), bounds) << c.name;
        EXPECT_EQ(raster().cells()[0].getAttrSet(), set) << c.name;
        EXPECT_EQ(raster().grids().size(), 2u) << c.name;
    }

    // Counts the batch cannot hold, and a record cut short.
    BatchBuilder groups;
    // The counts in these raw layouts claim more data than the bytes behind them hold.
    groups.update(id(kRaster)).byte(1).u32(5).byte(0).byte(1).byte(0).u32(0x10000000);
    BatchBuilder cells;
    cells.update(id(kRaster)).byte(1).u32(0xFFFFFFFFu).byte(0).byte(1).byte(1);
    f32s(cells, {1, 1, 1, 1});
    cells.u32(1).u32(id(kA)).u32(1).u32(0);
    f32s(cells, {0, 0, 0});
    cells.u32(0x40000000);
    BatchBuilder whole;
    rasterUpdate(whole, id(kRaster), twoMeshes());
    BatchBuilder shortened;
    // The full record, minus its last five bytes.
    for (std::size_t i = 0; i + 5 < whole.size(); ++i) shortened.byte(whole.bytes()[i]);
    for (const BatchBuilder* b : {&groups, &cells, &shortened}) {
        EXPECT_NE(run(*b, 1), "");
        EXPECT_EQ(raster().cells().size(), 4u);
        EXPECT_EQ(raster().getBounds(), bounds);
    }

    // Blocks without cells need neither a grid nor a colour.
    RasterRecord empty = twoMeshes();
    empty.color.reset();
    // One group with grid id 0 and a single empty block.
    empty.groups = {MeshGroupRecord{0, {CellBlockRecord{}}, {}}};
    empty.total = 1;
    EXPECT_EQ(send(empty), "");
    EXPECT_TRUE(raster().cells().empty());
}

TEST_F(Rasters, DisabledOrEmptyRecordsEmptyTheDisplay)
{
    ASSERT_EQ(send(twoMeshes()), "");
    RasterRecord off;
    off.enabled = false;
    BatchBuilder b;
    rasterUpdate(b, id(kRaster), off);
    // 6 bytes in all: the opcode, the id, and one byte.
    EXPECT_EQ(b.size(), 6u);  // opcode, id, one byte
    ASSERT_EQ(run(b, 1), "");
    EXPECT_TRUE(raster().cells().empty());
    EXPECT_FALSE(raster().isVisible());
    // Disabling also empties the bounds and releases every grid the cells held.
    EXPECT_FALSE(raster().getBounds().isValid());
    EXPECT_TRUE(raster().grids().empty());

    ASSERT_EQ(send(twoMeshes()), "");
    RasterRecord none;
    // An enabled record with no cells: the display stays enabled but has no primitives.
    none.total = 0;
    ASSERT_EQ(send(none), "");
    EXPECT_TRUE(raster().cells().empty());
    EXPECT_TRUE(raster().isEnabled());
    EXPECT_EQ(raster().getNumPrimitives(), 0u);
}

TEST_F(Rasters, SelectionVisibilityAndEnabling)
{
    ASSERT_EQ(send(twoMeshes()), "");
    FDSRasterDisplay& d = raster();
    Recorder rec;
    d.addListener(&rec);

    // Methods: 0 selected, 1 shown, 2 enabled. Sending a value again does nothing.
    struct Step {
        std::uint32_t method;
        std::uint8_t value;
        std::vector<std::string> events;
        bool visible;
        bool selectedSet, shownSet;
        std::uint64_t prims;
    };
    // In these steps the display is visible when it is enabled and either shown or selected, and
    // it has 0 primitives only while disabled; selecting and showing notify with code 1, enabling
    // with code 0.
    const Step steps[] = {
        {1, 0, {"modifying 1", "modified 1"}, false, false, false, 4},
        {1, 0, {}, false, false, false, 4},
        {0, 1, {"modifying 1", "modified 1"}, true, true, false, 4},
        {2, 0, {"modifying 0", "modified 0"}, false, true, false, 0},
        {2, 0, {}, false, true, false, 0},
        {2, 1, {"modifying 0", "modified 0"}, true, true, false, 4},
        {0, 0, {"modifying 1", "modified 1"}, false, false, false, 4},
        {1, 1, {"modifying 1", "modified 1"}, true, false, true, 4},
    };
    for (const Step& s : steps) {
        rec.events.clear();
        BatchBuilder b;
        b.call(kRasterKey, id(kRaster), s.method).byte(s.value);
        ASSERT_EQ(run(b, 1), "");
        const std::string what = "method " + std::to_string(s.method) + " with " + std::to_string(s.value);
        EXPECT_EQ(rec.events, s.events) << what;
        EXPECT_EQ(d.isVisible(), s.visible) << what;
        EXPECT_EQ(d.getNumPrimitives(), s.prims) << what;
        for (const GridCellPrimitive& cell : d.cells()) {
            auto* set = dynamic_cast<VestraPrimAttrSet*>(cell.getAttrSet());
            EXPECT_EQ(set->isSelected(), s.selectedSet) << what;
            EXPECT_EQ(set->isShown(), s.shownSet) << what;
        }
    }
    // Equal values intern to one set, through the refreshes too.
    EXPECT_EQ(d.cells()[0].getAttrSet(), d.cells()[3].getAttrSet());
    d.removeListener(&rec);
}

TEST_F(Rasters, GridsStayWhileCellsReadFromThem)
{
    ASSERT_EQ(send(twoMeshes()), "");
    GridDisplay* a = &object<GridDisplay>(kA);
    a->ref();
    // A's references come from its creator, from the raster that holds it for its cells, and from
    // the test.
    EXPECT_EQ(a->refCount(), 3);  // Java's, the raster's, ours
    // Java deletes the grid first: the cells still read its coordinates.
    NativeManager::deleteObject(id(kA));
    EXPECT_EQ(a->refCount(), 2);
    const Vertex& v = raster().cells()[1].getVertex(5);
    // Vertex 5 is the high corner (4, 3, 2) of A (3, 2, 1), still read from the deleted grid's
    // coordinates.
    EXPECT_EQ(pos(v), (std::array<float, 3>{4, 3, 2}));
    // Cells on B only: the raster lets A go.
    RasterRecord r = twoMeshes();
    r.groups.erase(r.groups.begin());
    ASSERT_EQ(send(r), "");
    // Only the test's reference is left on A; the unref below releases it.
    EXPECT_EQ(a->refCount(), 1);
    a->unref();
    // Deleting the raster releases B.
    GridDisplay* b = &object<GridDisplay>(kB);
    b->ref();
    NativeManager::deleteObject(id(kRaster));
    // B goes from three references to two, its creator's and the test's.
    EXPECT_EQ(b->refCount(), 2);
    b->unref();
}

TEST_F(Rasters, ModelSceneFilesTheCellsAndRefilesOnChanges)
{
    BatchBuilder b;
    b.create(kModelSceneKey, id(10));
    // Method 2 of the scene takes a list of ids; here it holds only the raster.
    b.call(kModelSceneKey, id(10), 2).ids({id(kRaster)});
    ASSERT_EQ(run(b, 2), "");
    ModelScene& scene = object<ModelScene>(10);
    EXPECT_EQ(scene.findGroup(&raster())->d_count, 0u);  // not enabled yet

    ASSERT_EQ(send(twoMeshes()), "");
    const ModelScene::PrimGroup* group = scene.findGroup(&raster());
    ASSERT_EQ(group->d_count, 4u);
    EXPECT_EQ(group->d_box, BoundingBox3<double>(0, 0, 0, 20, 10, 10));
    // Each of the group's primitives is one cell of 24 vertices.
    EXPECT_EQ(group->d_prims[0].d_numVerts, 24u);
    BoundsCalculator<double> calc;
    scene.primitiveTree().addBounds(calc);
    // The scene's primitive tree reports the same bounds as the raster's group.
    EXPECT_EQ(calc.getBox(), BoundingBox3<double>(0, 0, 0, 20, 10, 10));

    BatchBuilder off;
    off.call(kRasterKey, id(kRaster), 2).byte(0);
    ASSERT_EQ(run(off, 1), "");
    // Disabling the raster through method 2 refiles it with no primitives.
    EXPECT_EQ(scene.findGroup(&raster())->d_count, 0u);
}

}  // namespace
