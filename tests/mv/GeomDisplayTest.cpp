// Geometry and material displays without GL: the degeneracy rules with the
// epsilon on both sides, the planar texture mapping, the update records of
// both classes (colours, materials, refusals that leave the display as it
// was), the selection and visibility refresh, and the picking queries.
#include "MvRecords.h"

#include "math/PolyFace3.h"
#include "mv/GeomDisplay.h"
#include "mv/GeomPrimSet.h"
#include "mv/MaterialDisplay.h"
#include "mv/ModelScene.h"
#include "mv/TextureCache.h"
#include "mv/java/nbGeomDisplay.h"
#include "scene3d/image/ITexture.h"
#include "scene3d/image/Image.h"
#include "scene3d/image/ImageManager.h"
#include "scene3d/prim/Material.h"
#include "scene3d/prim/PrimCollector.h"
#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/VestraPrimAttrSet.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

// Two test groups appear here. The GeomPrimSet tests call the set directly with hand-made vertices
// and check which list a primitive lands in, which vertices it keeps, its attribute set and its
// texture coordinates. The GeomCommands fixture gives each test a block of 100 ids starting at
// 80000 and deletes the first 20 of the block afterwards. Its tests build displays, materials and
// scenes through batches: GeomRecord collects quads, triangles, lines and points, and geomUpdate
// and surfaceUpdate encode them. Results are then read back through the display's primitive lists,
// counts, stamp and queries.
constexpr float kEps = FLT_EPSILON;  // 1.1920929e-7

// Every vertex gets the same +z normal, so cases differ only by position.
Vertex at(float x, float y, float z)
{
    Vertex v(x, y, z);
    v.setNormal(0, 0, 1);
    return v;
}

// The xyz of every vertex are flattened in order, so a comparison also checks which vertex a
// degenerate primitive starts from.
std::vector<float> positions(const Primitive& p)
{
    std::vector<float> out;
    for (std::uint32_t i = 0; i < p.getNumVerts(); ++i)
        out.insert(out.end(), p.getVertex(i).d_pos, p.getVertex(i).d_pos + 3);
    return out;
}

TEST(GeomPrimSet, DegeneracyRulesInTheirOrder)
{
    // Corners of a unit square at 1 (where one float step is epsilon) and
    // their neighbours one and two epsilons away.
    const Vertex A = at(1, 1, 0), B = at(2, 1, 0), C = at(2, 2, 0), D = at(1, 2, 0);
    const Vertex A1 = at(1 + kEps, 1, 0);      // coincides with A
    const Vertex A2 = at(1 + 2 * kEps, 1, 0);  // does not
    const Vertex B1 = at(2, 1 - kEps / 2, 0);  // half an epsilon off B: coincides
    // Near the origin float steps are far finer than epsilon, so Z1 coinciding and Z2 not shows
    // that the tolerance is an absolute epsilon.
    const Vertex Z = at(0, 0, 0), Z1 = at(0, 0, kEps), Z2 = at(0, 0, 2 * kEps);

    // These are the five lists a primitive can end up in; exactly one of them receives it.
    enum List { kFace, kFaceEdge, kLine, kPoint, kLinePoint };
    struct Case {
        const char* what;
        int kind;  // 3 quad, 2 triangle, 1 line, 0 point
        std::vector<Vertex> in;
        List list;
        std::vector<Vertex> out;
    };
    // A rule keeps the later vertex of a coincident pair and continues cyclically, and the rules
    // apply one after another. Quad a=b and c=d first becomes triangle b, c, d; its c=d then
    // leaves the edge d, b, which is {C, A1}. That edge, being an edge of a face, goes to
    // faceEdges rather than lines.
    const Case cases[] = {
        {"quad", 3, {A, B, C, D}, kFace, {A, B, C, D}},
        {"quad a=b", 3, {A, A1, C, D}, kFace, {A1, C, D}},
        {"quad a~b two epsilons apart", 3, {A, A2, C, D}, kFace, {A, A2, C, D}},
        {"quad b=c", 3, {A, B, B1, D}, kFace, {B1, D, A}},
        {"quad c=d", 3, {A, B, C, C}, kFace, {C, A, B}},
        {"quad d=a", 3, {A, B, C, A1}, kFace, {A, B, C}},
        {"quad a=b and c=d", 3, {A, A1, C, C}, kFaceEdge, {C, A1}},
        {"quad all one point", 3, {Z, Z1, Z, Z1}, kLinePoint, {Z}},
        {"triangle", 2, {A, B, C}, kFace, {A, B, C}},
        {"triangle a=b", 2, {A, A1, C}, kFaceEdge, {A1, C}},
        {"triangle b=c", 2, {A, B, B1}, kFaceEdge, {B1, A}},
        {"triangle c=a", 2, {A, B, A1}, kFaceEdge, {A, B}},
        {"triangle two epsilons", 2, {A, A2, C}, kFace, {A, A2, C}},
        {"line", 1, {Z, B}, kLine, {Z, B}},
        {"line zero length at epsilon", 1, {Z, Z1}, kLinePoint, {Z}},
        {"line of two epsilons", 1, {Z, Z2}, kLine, {Z, Z2}},
        {"point", 0, {C}, kPoint, {C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeomPrimSet set;
        set.clear(1, 1, 1, 1);
        // The opaque, line-width, selected and shown values passed here are checked below on
        // whatever set the kept primitive ends up holding.
        VestraPrimAttrSet* attrs = VestraPrimAttrSet::make(std::uint32_t(c.kind), nullptr, false, 2.5f, 3, true, false);
        Primitive* made = nullptr;
        switch (c.kind) {
        case 3:
            made = set.addQuad(attrs, c.in[0], c.in[1], c.in[2], c.in[3]);
            break;
        case 2:
            made = set.addTriangle(attrs, c.in[0], c.in[1], c.in[2]);
            break;
        case 1:
            made = set.addLine(attrs, c.in[0], c.in[1]);
            break;
        default:
            made = set.addPoint(attrs, c.in[0]);
            break;
        }
        const std::size_t sizes[] = {set.faces().size(), set.faceEdges().size(), set.lines().size(),
                                     set.points().size(), set.linePoints().size()};
        for (int l = 0; l < 5; ++l) EXPECT_EQ(sizes[l], l == c.list ? 1u : 0u) << "list " << l;
        ASSERT_NE(made, nullptr);
        std::vector<float> want;
        for (const Vertex& v : c.out) want.insert(want.end(), v.d_pos, v.d_pos + 3);
        EXPECT_EQ(positions(*made), want);
        // The set of the primitive's own kind, every other value kept.
        const std::uint32_t kinds[] = {PrimKind::kTriangles, PrimKind::kLines, PrimKind::kLines, PrimKind::kPoints,
                                       PrimKind::kPoints};
        // A face keeps the quad kind only if four vertices survive, otherwise it is triangles.
        // Face edges and lines are lines, and points and line points are points.
        const std::uint32_t kind =
            c.list == kFace ? (made->getNumVerts() == 4 ? PrimKind::kQuads : kinds[0]) : kinds[c.list];
        auto* own = static_cast<VestraPrimAttrSet*>(made->getAttrSet());
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->getKind(), kind);
        EXPECT_FALSE(own->isOpaque());
        EXPECT_EQ(own->getLineWidth(), 2.5f);
        EXPECT_TRUE(own->isSelected());
        EXPECT_FALSE(own->isShown());
        // Only when the primitive kept its kind is it required to hold the very set that was
        // passed in.
        if (own->getKind() == std::uint32_t(c.kind)) {
            EXPECT_EQ(own, attrs);
        }
        // Bounds grow by what was kept.
        BoundingBox3<float> bounds;
        // Only kept vertices count toward the bounds; for quad a=b, A was dropped and does not
        // grow them.
        for (const Vertex& v : c.out) bounds.grow(v.d_pos);
        EXPECT_EQ(set.bounds(), bounds);
        // Only faces, lines and points are drawn.
        EXPECT_EQ(set.drawnCount(), c.list == kFace || c.list == kLine || c.list == kPoint ? 1u : 0u);
        // This releases the reference that make returned to the test.
        attrs->unref();
    }
}

TEST(GeomPrimSet, PlanarTextureMapping)
{
    struct Case {
        const char* what;
        float normal[3];
        float pos[3];
        float s, t;
    };
    // Origin (1, 2, 3), tiles 2 wide and 4 high.
    const Case cases[] = {
        {"horizontal: s along x", {0, 0, 1}, {5, 2, 3}, 2, 0},
        {"horizontal: t along y", {0, 0, 1}, {1, 10, 7}, 0, 2},
        {"facing down: s along x, t along -y", {0, 0, -1}, {3, 6, 3}, 1, -1},
        {"facing +x: s along y, t along z", {1, 0, 0}, {0, 4, 11}, 1, 2},
        {"facing -y: s along x, t along z", {0, -1, 0}, {3, 0, 7}, 1, 1},
        {"origin itself", {0.6f, 0.8f, 0}, {1, 2, 3}, 0, 0},
    };
    // With origin (1, 2, 3) and tiles 2 by 4, the horizontal point (5, 2, 3) gives s = (5 - 1) / 2
    // = 2. Facing down, (3, 6, 3) gives t = -(6 - 2) / 4 = -1. Facing +x, (0, 4, 11) gives s = (4
    // - 2) / 2 = 1 and t = (11 - 3) / 4 = 2.
    const float origin[3] = {1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vertex v[2];
        v[0].setNormal(c.normal[0], c.normal[1], c.normal[2]).setPos(1, 2, 3);
        v[1].setNormal(c.normal[0], c.normal[1], c.normal[2]).setPos(c.pos[0], c.pos[1], c.pos[2]);
        // Vertex 0 sits at the origin, so it must map to (0, 0) whatever the normal.
        GeomPrimSet::mapTexture(v, 2, origin, 2, 4);
        EXPECT_NEAR(v[0].d_texCoord[0], 0, 1e-6);
        EXPECT_NEAR(v[0].d_texCoord[1], 0, 1e-6);
        EXPECT_NEAR(v[1].d_texCoord[0], c.s, 1e-6);
        EXPECT_NEAR(v[1].d_texCoord[1], c.t, 1e-6);
    }
}

// ---------------------------------------------------------------- records

class GeomCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerMvKeys(); }
    void SetUp() override
    {
        // Each test takes a fresh block of 100 ids, so objects from different tests never share an
        // id.
        static std::uint32_t next = 80000;
        d_base = next;
        next += 100;
    }
    void TearDown() override
    {
        // Every test uses ids only within the first 20 of its block, and all of them are deleted
        // here.
        for (std::uint32_t n = 0; n < 20; ++n) NativeManager::deleteObject(id(n));
    }
    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    template <class T> T* object(std::uint32_t n) const
    {
        return TransferStream::castObject<T>(NativeManager::lookupObject(id(n)));
    }
    GeomDisplay& display(std::uint32_t n) const { return *object<GeomDisplay>(n); }

    std::uint32_t d_base = 0;
};

// A primitive's colour is read from its first vertex.
const std::uint8_t* colorOf(const Primitive* p)
{
    return p->getVertex(0).d_color;
}

TEST_F(GeomCommands, ColoursMaterialsAndOpacity)
{
    BatchBuilder b;
    b.create(kGeomKey, id(1)).create(kSurfaceKey, id(2));
    surfaceUpdate(b, id(2), {0.5f, 0.25f, 1.0f, 1.0f});
    GeomRecord g;
    // Channels are scaled by 255 and truncated, so 0.5 gives 127, and with the material 0.25 gives
    // 63.
    g.rect(0, 0, 1, 1, 0, {1.0f, 0.5f, 0.0f, 1.0f});    // opaque
    // 0.999 times 255 is 254.745, which truncates to 254; any alpha below 255 makes the set
    // non-opaque.
    g.rect(0, 0, 1, 1, 1, {0.2f, 0.4f, 0.6f, 0.999f});  // alpha 254: translucent
    g.rect(0, 0, 1, 1, 2, {0, 0, 0, 0}, id(2));         // the record's colour wins
    g.rect(0, 0, 1, 1, 3, {}, id(2));
    g.quads.back().hasColor = false;                   // the material's colour
    g.rect(0, 0, 1, 1, 4, {2.0f, -1.0f, 0.0f, 1.0f});  // clamped
    geomUpdate(b, id(1), g);
    // The four commands are two creations, the material update and the geometry update.
    ASSERT_EQ(run(b, 4), "");

    const auto& faces = display(1).prims().faces();
    ASSERT_EQ(faces.size(), 5u);
    struct Want {
        int r, g, b, a;
        bool opaque;
    };
    const Want want[] = {{255, 127, 0, 255, true},
                         {51, 102, 153, 254, false},
                         {0, 0, 0, 0, false},
                         {127, 63, 255, 255, true},
                         {255, 0, 0, 255, true}};
    for (std::size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(i);
        const std::uint8_t* c = colorOf(faces[i]);
        EXPECT_EQ(int(c[0]), want[i].r);
        EXPECT_EQ(int(c[1]), want[i].g);
        EXPECT_EQ(int(c[2]), want[i].b);
        EXPECT_EQ(int(c[3]), want[i].a);
        EXPECT_EQ(faces[i]->getAttrSet()->isOpaque(), want[i].opaque);
        EXPECT_EQ(faces[i]->getAttrSet()->getTexture(), nullptr);  // the material has no texture
    }
    // Only five quads were sent and nothing else, so only the first of the four counts is
    // non-zero.
    const std::uint32_t counts[] = {5, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint32_t>(display(1).counts(), display(1).counts() + 4),
              std::vector<std::uint32_t>(counts, counts + 4));
}

TEST_F(GeomCommands, TexturedMaterialMapsItsFacesAndOutlivesItsDisplay)
{
    // An image filed under a name stands for the file.
    Image* image = new Image;
    // The 4 by 4, 24-bit image is only there so the name resolves to something.
    ASSERT_TRUE(image->allocate(4, 4, 24));
    // The name carries d_base, so no two tests file an image under the same name.
    const std::string name = "geom-test-texture-" + std::to_string(d_base) + ".png";
    ImageManager::add(name, image);
    image->unref();

    BatchBuilder b;
    b.create(kGeomKey, id(1)).create(kSurfaceKey, id(2));
    surfaceUpdate(b, id(2), {1, 1, 1, 1}, std::u16string(name.begin(), name.end()), 2, 4);
    GeomRecord g;
    g.origin = {1, 1, 0};
    // With origin (1, 1, 0) and tiles 2 by 4, this 2 by 4 rectangle covers exactly one tile. Its
    // corners (1, 1), (3, 1), (3, 5) and (1, 5) therefore map to the st values checked below.
    g.rect(1, 1, 3, 5, 0, {}, id(2));
    g.quads.back().hasColor = false;
    PrimRecord line;
    line.material = id(2);
    line.hasColor = false;
    line.verts = {{0, 0, 0}, {0, 0, 0}};  // degenerates into a point: no mapping
    g.lines.push_back(line);
    geomUpdate(b, id(1), g);
    // The four commands are two creations, the material update and the geometry update.
    ASSERT_EQ(run(b, 4), "");

    auto* material = object<MaterialDisplay>(2)->getMaterial();
    ASSERT_NE(material->getTexture(), nullptr);
    const Primitive* quad = display(1).prims().faces().at(0);
    // The face's attribute set uses the material itself as its texture.
    EXPECT_EQ(quad->getAttrSet()->getTexture(), material);
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad->getVertex(i).d_texCoord[0], st[i][0]) << i;
        EXPECT_FLOAT_EQ(quad->getVertex(i).d_texCoord[1], st[i][1]) << i;
    }
    const Primitive* point = display(1).prims().linePoints().at(0);
    // The line point keeps a zero texture coordinate because only faces are mapped.
    EXPECT_EQ(point->getVertex(0).d_texCoord[0], 0.0f);
    // The same file gives the same texture.
    ITexture* again = TextureCache::get(name);
    EXPECT_EQ(again, material->getTexture());
    // get handed the test a reference, which it releases here.
    again->unref();

    // The material display goes; the material stays with its texture.
    const int before = material->refCount();
    NativeManager::deleteObject(id(2));
    EXPECT_EQ(material->refCount(), before - 1);
    EXPECT_NE(material->getTexture(), nullptr);

    // A file that cannot be read leaves a material untextured.
    BatchBuilder m;
    m.create(kSurfaceKey, id(3));
    surfaceUpdate(m, id(3), {1, 1, 1, 1}, u"/nonexistent/none.png", 1, 1);
    // An unreadable file is not an error for the batch; it only leaves the material without a
    // texture.
    ASSERT_EQ(run(m, 2), "");
    EXPECT_EQ(object<MaterialDisplay>(3)->getMaterial()->getTexture(), nullptr);
    // The name is removed so no later test finds this image.
    ImageManager::removeName(name);
}

TEST_F(GeomCommands, RefusedRecordsLeaveTheDisplayAsItWas)
{
    BatchBuilder b;
    b.create(kModelSceneKey, id(0)).create(kGeomKey, id(1)).create(kSurfaceKey, id(2));
    geomUpdate(b, id(1), GeomRecord().rect(0, 0, 1, 1, 0, {0, 1, 0, 1}).rect(2, 2, 3, 3, 0, {0, 1, 0, 1}));
    b.call(kModelSceneKey, id(0), 2).ids({id(1)});
    // The five commands are three creations, the display's update and scene method 2, which files
    // the display in the scene.
    ASSERT_EQ(run(b, 5), "");
    auto* scene = object<ModelScene>(0);
    const Primitive* firstBefore = display(1).prims().faces().at(0);
    const BoundingBox3<float> boundsBefore = display(1).prims().bounds();
    // Pointer, bounds and stamp are captured so each refused record can be shown to have changed
    // none of them.
    const std::uint32_t stamp = display(1).stamp();

    GeomRecord noColour;
    noColour.rect(0, 0, 1, 1, 0, {0, 0, 1, 1});
    noColour.quads.back().hasColor = false;
    GeomRecord colourOnlyFromNothing = noColour;
    colourOnlyFromNothing.quads.back().material = id(9);  // no such object
    GeomRecord wrongKind = noColour;
    wrongKind.quads.back().material = id(0);  // the scene is no material display
    // The valid rectangle comes first and the bad point last, so a refusal must also discard
    // records already read from the same update.
    GeomRecord pointless = GeomRecord().rect(0, 0, 1, 1, 0, {1, 1, 1, 1});
    PrimRecord p;
    p.hasColor = false;
    p.verts = {{0, 0, 0}};
    pointless.points.push_back(p);

    struct Case {
        const char* what;
        BatchBuilder batch;
        const char* says;
    };
    std::vector<Case> cases;
    for (const auto& [what, record] : {std::pair<const char*, GeomRecord>{"no colour, no material", noColour},
                                       {"material that does not exist", colourOnlyFromNothing},
                                       {"material of the wrong kind", wrongKind},
                                       {"last of two records", pointless}}) {
        BatchBuilder u;
        geomUpdate(u, id(1), record);
        cases.push_back({what, u, "neither a colour nor a material display"});
    }
    {
        // 2^32 - 1 quads and nothing after them.
        BatchBuilder u;
        u.update(id(1)).byte(1).byte(0);
        f32s(u, {0, 0, 0});
        u.u32(0xFFFFFFFFu).u32(0).u32(0).u32(0);
        // The needed size equals 4294967295 times 133, so the check is computed without wrapping
        // at 32 bits.
        cases.push_back({"four billion quads", u, "need at least 571230650235 bytes"});
    }
    {
        // Two triangles announced, one sent: the second is cut short.
        BatchBuilder whole;
        GeomRecord two;
        PrimRecord t;
        t.verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        two.triangles = {t, t};
        geomUpdate(whole, id(1), two);
        BatchBuilder u;
        const auto& bytes = whole.bytes();
        // The last 20 bytes are dropped, which cuts the second triangle short.
        for (std::size_t i = 0; i + 20 < bytes.size(); ++i) u.byte(bytes[i]);
        // Enough bytes remain for the counts' least size, not for the records.
        cases.push_back({"record cut short", u, "vestra.mv.displays.GeomDisplay"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is a single update command, and the error must name the class and the
        // display's id.
        const std::string error = run(c.batch, 1);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("vestra.mv.displays.GeomDisplay"), std::string::npos) << error;
        EXPECT_NE(error.find(std::to_string(id(1))), std::string::npos) << error;
        ASSERT_EQ(display(1).prims().faces().size(), 2u);
        // The very same primitive object is still first, so nothing was rebuilt.
        EXPECT_EQ(display(1).prims().faces()[0], firstBefore);
        EXPECT_EQ(display(1).prims().bounds(), boundsBefore);
        EXPECT_EQ(display(1).stamp(), stamp);
        // Still filed in the scene as before.
        const ModelScene::PrimGroup* g = scene->findGroup(&display(1));
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->d_count, 2u);
        EXPECT_EQ(g->d_prims[0].d_prim, firstBefore);
        // The scene's group for the display still holds the original first primitive with its
        // buffer.
        EXPECT_NE(g->d_prims[0].d_buffer, nullptr);
    }
}

TEST_F(GeomCommands, SelectionAndVisibilityRefreshTheAttributeSets)
{
    BatchBuilder b;
    b.create(kGeomKey, id(1));
    GeomRecord g;
    // One rectangle is opaque and the other has alpha 0.5. Together with the width-3 line and the
    // point, they give all[0] to all[3] below.
    g.rect(0, 0, 1, 1, 0, {1, 0, 0, 1}).rect(0, 0, 1, 1, 1, {1, 0, 0, 0.5f});
    PrimRecord line;
    line.verts = {{0, 0, 0}, {1, 1, 1}};
    line.lineWidth = 3;
    g.lines.push_back(line);
    PrimRecord point;
    point.verts = {{5, 5, 5}};
    g.points.push_back(point);
    geomUpdate(b, id(1), g);
    // The two commands are the creation and the update.
    ASSERT_EQ(run(b, 2), "");
    GeomDisplay& d = display(1);

    struct Listener : IModifiedListener {
        void modifying(Modifiable*, std::int32_t code) override { log.push_back("modifying " + std::to_string(code)); }
        void modified(Modifiable*, std::uint32_t mask) override { log.push_back("modified " + std::to_string(mask)); }
        std::vector<std::string> log;
    } listener;
    d.addListener(&listener);

    struct Step {
        const char* what;
        std::uint32_t method;  // 0 setSelected, 1 setShown
        int value;
        bool notifies;
        bool selected, shown, visible;
    };
    // Visible follows shown or selected: a hidden but selected display stays visible. Setting a
    // value it already has sends no notification.
    const Step steps[] = {
        {"select", 0, 1, true, true, true, true},
        {"select again", 0, 1, false, true, true, true},
        {"hide while selected", 1, 0, true, true, false, true},
        {"hide again", 1, 0, false, true, false, true},
        {"unselect while hidden", 0, 0, true, false, false, false},
        {"show", 1, 1, true, false, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        listener.log.clear();
        BatchBuilder c;
        c.call(kGeomKey, id(1), s.method).byte(std::uint8_t(s.value));
        ASSERT_EQ(run(c, 1), "");
        if (s.notifies)
            EXPECT_EQ(listener.log, (std::vector<std::string>{"modifying 1", "modified 1"}));
        else
            EXPECT_TRUE(listener.log.empty());
        EXPECT_EQ(d.isSelected(), s.selected);
        EXPECT_EQ(d.isShown(), s.shown);
        EXPECT_EQ(d.isVisible(), s.visible);
        // Faces, then lines, then points, so indices 0 and 1 are the rectangles, 2 is the line and
        // 3 is the point.
        std::vector<Primitive*> all(d.prims().faces());
        all.insert(all.end(), d.prims().lines().begin(), d.prims().lines().end());
        all.insert(all.end(), d.prims().points().begin(), d.prims().points().end());
        for (Primitive* p : all) {
            auto* set = static_cast<VestraPrimAttrSet*>(p->getAttrSet());
            EXPECT_EQ(set->isSelected(), s.selected);
            EXPECT_EQ(set->isShown(), s.shown);
        }
        // The other values are kept.
        EXPECT_TRUE(all[0]->getAttrSet()->isOpaque());
        EXPECT_FALSE(all[1]->getAttrSet()->isOpaque());
        EXPECT_EQ(all[2]->getAttrSet()->getLineWidth(), 3.0f);
        EXPECT_EQ(all[2]->getAttrSet()->getKind(), PrimKind::kLines);
        EXPECT_EQ(all[3]->getAttrSet()->getKind(), PrimKind::kPoints);
    }
    d.removeListener(&listener);
}

// The collector records primitives in the order the display hands them over.
struct Collected : PrimCollector {
    void add(Primitive* p) override { prims.push_back(p); }
    std::vector<Primitive*> prims;
};

TEST_F(GeomCommands, PickingQueriesAndCollectionOrder)
{
    BatchBuilder b;
    b.create(kGeomKey, id(1));
    GeomRecord g;
    // This 2 by 1 rectangle lies at z 3, so its third corner is (2, 1, 3) and its plane is z - 3 =
    // 0.
    g.rect(0, 0, 2, 1, 3, {1, 0, 0, 1});
    PrimRecord t;
    t.verts = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};  // b = c: the edge from c to a
    g.triangles.push_back(t);
    PrimRecord tri;
    // The edges (0, 1, 0) and (0, 0, 1) give the normal (1, 0, 0).
    tri.verts = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    g.triangles.push_back(tri);
    PrimRecord l;
    l.verts = {{1, 2, 3}, {4, 6, 8}};
    g.lines.push_back(l);
    // This zero-length line becomes a line point at (7, 7, 7).
    l.verts = {{7, 7, 7}, {7, 7, 7}};
    g.lines.push_back(l);
    PrimRecord p;
    p.verts = {{-1, -2, -3}};
    g.points.push_back(p);
    geomUpdate(b, id(1), g);
    ASSERT_EQ(run(b, 2), "");
    GeomDisplay& d = display(1);

    std::vector<PolyFace3<double>> faces;
    d.getFaces(faces);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].getNumVerts(), 4);
    EXPECT_EQ(faces[0].getVertex(2)[0], 2.0);
    EXPECT_EQ(faces[0].getVertex(2)[2], 3.0);
    EXPECT_NEAR(faces[0].getPlane()[2], 1.0, 1e-12);
    EXPECT_NEAR(faces[0].getPlane()[3], -3.0, 1e-12);
    EXPECT_EQ(faces[1].getNumVerts(), 3);
    EXPECT_NEAR(faces[1].getPlane()[0], 1.0, 1e-12);

    std::vector<Segment3<double>> edges;
    d.getEdges(edges);
    // The line's direction is end minus start, (3, 4, 5); the face edge from the b=c triangle runs
    // from c at (1, 0, 0) to a at the origin.
    ASSERT_EQ(edges.size(), 2u);  // the line, then the face edge
    EXPECT_EQ(std::vector<double>(edges[0].d_start, edges[0].d_start + 3), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(std::vector<double>(edges[0].d_dir, edges[0].d_dir + 3), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(std::vector<double>(edges[0].d_end, edges[0].d_end + 3), (std::vector<double>{4, 6, 8}));
    EXPECT_EQ(std::vector<double>(edges[1].d_start, edges[1].d_start + 3), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(std::vector<double>(edges[1].d_end, edges[1].d_end + 3), (std::vector<double>{0, 0, 0}));

    std::vector<double> points;
    d.getPoints(points);
    // The point record comes first, then the line point left by the zero-length line.
    EXPECT_EQ(points, (std::vector<double>{-1, -2, -3, 7, 7, 7}));

    Collected c;
    d.collectPrimitives(c);
    // Only faces, lines and points are collected; the face edge and the line point are not.
    ASSERT_EQ(c.prims.size(), 4u);
    EXPECT_EQ(d.getNumPrimitives(), 4u);
    EXPECT_EQ(c.prims[0], d.prims().faces()[0]);
    EXPECT_EQ(c.prims[1], d.prims().faces()[1]);
    EXPECT_EQ(c.prims[2], static_cast<Primitive*>(d.prims().lines()[0]));
    EXPECT_EQ(c.prims[3], static_cast<Primitive*>(d.prims().points()[0]));

    // The minimum comes from the point (-1, -2, -3). The maximum takes x and y 7 from the line
    // point and z 8 from the line's end, so line points do count toward the bounds.
    EXPECT_EQ(d.getBounds(), BoundingBox3<double>(-1, -2, -3, 7, 7, 8));
    // An empty display has no bounds at all.
    BatchBuilder e;
    // An update with no records replaces all the primitives with none.
    geomUpdate(e, id(1), GeomRecord());
    ASSERT_EQ(run(e, 1), "");
    EXPECT_FALSE(d.getBounds().isValid());
    EXPECT_EQ(d.getNumPrimitives(), 0u);
}

}  // namespace
