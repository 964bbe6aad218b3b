// Primitives, kinds, collectors and the bookkeeping of primitive buffers
// (what needs no GL context): vertex copies, draw modes, face normals,
// attribute-set references, the 32768-vertex limit, notifications, bounds.
#include "scene3d/prim/DrawablePrimCollector.h"
#include "scene3d/prim/LineSegPrim.h"
#include "scene3d/prim/PointPrim.h"
#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/PrimitiveAttrSet.h"
#include "scene3d/prim/PrimitiveBuffer.h"
#include "scene3d/prim/QuadPrim.h"
#include "scene3d/prim/TriPrim.h"
#include "scene3d/prim/VertexBuffer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Checks primitive types, the kind-to-mode mapping, the drawable-primitive collector and
// PrimitiveBuffer's bookkeeping without a GL context, mostly as tables of cases run in a loop. at
// builds a vertex from a position. CountingListener counts a buffer's modified notifications and
// keeps the last mask. ManyVertsPrim claims any vertex count, so the buffer's limit can be probed
// without that many real vertices. DrawablePrims are filled directly or through
// DrawablePrimCollector, then added to and removed from buffers. Their vertex counts, stamps,
// notifications and bounds are compared with the expected values.
Vertex at(float x, float y, float z = 0)
{
    return Vertex(x, y, z);
}

// Records only modified calls; modifying is ignored.
class CountingListener : public IModifiedListener {
public:
    void modifying(Modifiable*, std::int32_t) override {}
    void modified(Modifiable*, std::uint32_t mask) override
    {
        ++d_calls;
        d_lastMask = mask;
    }
    int d_calls = 0;
    std::uint32_t d_lastMask = 0;
};

TEST(Vertex, DefaultMadeVerticesAndAllocatedArraysAreFlagged)
{
    const Vertex v;
    // A default vertex carries flag 1 and zero in every byte before it.
    EXPECT_EQ(v.d_flag, 1);
    const std::uint8_t zeros[36] = {};
    EXPECT_EQ(std::memcmp(&v, zeros, 36), 0);  // everything before the flag is zero

    VertexBuffer<Vertex> client;  // never bound: client memory
    ASSERT_TRUE(client.allocate(5, 6, nullptr));
    Vertex* array = client.map();
    ASSERT_NE(array, nullptr);
    // Each mapped element carries flag 1, as a default-made Vertex does.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(array[i].d_flag, 1) << i;
}

TEST(PrimKind, MapsKindsToModesAndBack)
{
    // The modes as GL numbers them, so that a slip in the library's own
    // table of names shows.
    struct Case {
        std::uint32_t kind;
        GLenum mode;
    } cases[] = {
        {0, 0x0000},  // points
        {1, 0x0001},  // lines
        {2, 0x0004},  // triangles
        {3, 0x0007},  // quads
        {4, 0x0009},  // polygon
        {5, 0x0003},  // line strip
        {6, 0x0002},  // line loop
        {7, 0x0005},  // triangle strip
        {8, 0x0006},  // triangle fan
        {9, 0x0008},  // quad strip
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrimKind::toGLMode(c.kind), c.mode) << c.kind;
        EXPECT_EQ(PrimKind::fromGLMode(c.mode), c.kind) << c.kind;
    }
    // Other codes draw as points; other modes read as points.
    EXPECT_EQ(PrimKind::toGLMode(10), 0x0000u);
    EXPECT_EQ(PrimKind::toGLMode(0xFFFFFFFFu), 0x0000u);
    EXPECT_EQ(PrimKind::fromGLMode(0x000A), 0u);
    EXPECT_EQ(PrimKind::fromGLMode(0x1234), 0u);
}

TEST(Primitive, ConcreteClassesHoldCopiesOfTheirVertices)
{
    // Vertex i has x = 3i + 1, which the loop below checks.
    Vertex v[4] = {at(1, 2, 3), at(4, 5, 6), at(7, 8, 9), at(10, 11, 12)};
    v[2].setColor(9, 8, 7, 6).setNormal(0, 1, 0).setTexCoord(0.5f, 0.25f);
    const PointPrim point(v[0]);
    const LineSegPrim line(v[0], v[1]);
    const TriPrim tri(v[0], v[1], v[2]);
    const QuadPrim quad(v[0], v[1], v[2], v[3]);
    v[2].setPos(-1, -1, -1);  // the primitives keep what they were given

    struct Case {
        const Primitive* prim;
        std::uint32_t verts;
        GLenum mode;
    } cases[] = {{&point, 1, GL_POINTS}, {&line, 2, GL_LINES}, {&tri, 3, GL_TRIANGLES}, {&quad, 4, GL_QUADS}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.prim->getNumVerts(), c.verts);
        EXPECT_EQ(c.prim->getGLMode(), c.mode);
        // Vertex 0 has x 1 and vertex 3 has x 10, so a shifted or reordered copy fails here.
        for (std::uint32_t i = 0; i < c.verts; ++i) EXPECT_EQ(c.prim->getVertex(i).d_pos[0], float(3 * i + 1));
        Vertex out[5];
        // A sentinel: there is room for five vertices, but a primitive with fewer must leave it
        // unchanged.
        out[4].setPos(42, 42, 42);
        c.prim->copyVertices(out, 5);  // never more than the primitive has
        for (std::uint32_t i = 0; i < c.verts; ++i)
            EXPECT_EQ(std::memcmp(&out[i], &c.prim->getVertex(i), sizeof(Vertex)), 0) << i;
        EXPECT_EQ(out[4].d_pos[0], 42.0f);
    }
    // The quad's third vertex keeps the colour, normal and texture coordinates set before it was
    // copied.
    const Vertex& third = quad.getVertex(2);
    EXPECT_EQ(third.d_pos[0], 7.0f);
    EXPECT_EQ(third.d_color[3], 6);
    EXPECT_EQ(third.d_normal[1], 1.0f);
    EXPECT_EQ(third.d_texCoord[1], 0.25f);
}

TEST(Primitive, FaceNormalUsesTheFirstThreeVertices)
{
    // The normal is the unit cross product of b - a and c - a: in the third case (0, 5, 0) x (0,
    // 0, 2) = (10, 0, 0), which becomes (1, 0, 0).
    struct Case {
        Vertex a, b, c, d;
        float x, y, z;
    } cases[] = {
        {at(0, 0), at(1, 0), at(0, 1), at(0, 0, 0), 0, 0, 1},           // counter-clockwise in xy
        {at(0, 0), at(0, 1), at(1, 0), at(0, 0, 0), 0, 0, -1},          // clockwise
        {at(0, 0, 0), at(0, 5, 0), at(0, 0, 2), at(9, 9, 9), 1, 0, 0},  // fourth vertex far off the plane
        {at(0, 0), at(1, 1), at(2, 2), at(0, 0), 0, 0, 0},              // collinear: no direction
    };
    for (const Case& c : cases) {
        const auto n = QuadPrim(c.a, c.b, c.c, c.d).faceNormal();
        EXPECT_NEAR(n[0], c.x, 1e-6);
        EXPECT_NEAR(n[1], c.y, 1e-6);
        EXPECT_NEAR(n[2], c.z, 1e-6);
        const auto t = TriPrim(c.a, c.b, c.c).faceNormal();
        // A triangle on the same three vertices must give the same normal.
        EXPECT_EQ(t, n);
    }
    TriPrim flat(at(0, 0), at(2, 0), at(0, 3));
    // Writes the face normal into each vertex: (2, 0, 0) x (0, 3, 0) = (0, 0, 6), unit (0, 0, 1).
    flat.setFlatNormal();
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(flat.getVertex(i).d_normal[2], 1.0f);
}

TEST(Primitive, HoldsAndSharesACountedAttributeSet)
{
    auto* set = new PrimitiveAttrSet(PrimKind::kTriangles);  // our reference
    auto* other = new PrimitiveAttrSet(PrimKind::kLines);
    {
        TriPrim tri(at(0, 0), at(1, 0), at(0, 1));
        EXPECT_EQ(tri.getAttrSet(), nullptr);
        tri.setAttrSet(set);
        // One reference is ours, one the triangle's.
        EXPECT_EQ(set->refCount(), 2);
        tri.setAttrSet(set);  // the same set: no change
        EXPECT_EQ(set->refCount(), 2);
        {
            // Copy construction shares the set and adds a reference.
            TriPrim copy(tri);
            EXPECT_EQ(copy.getAttrSet(), set);
            EXPECT_EQ(set->refCount(), 3);
            copy.setAttrSet(other);
            EXPECT_EQ(set->refCount(), 2);
            EXPECT_EQ(other->refCount(), 2);
            // Copy assignment releases other and takes a reference to set.
            copy = tri;
            EXPECT_EQ(other->refCount(), 1);
            EXPECT_EQ(set->refCount(), 3);
        }
        // The copy's reference went with it.
        EXPECT_EQ(set->refCount(), 2);
        std::vector<QuadPrim> quads(3);  // kept by value too
        quads[1].setAttrSet(other);
        // The pushed copy adds a reference: ours, quads[1] and the copy make 3.
        quads.push_back(quads[1]);
        EXPECT_EQ(other->refCount(), 3);
    }
    EXPECT_EQ(set->refCount(), 1);
    EXPECT_EQ(other->refCount(), 1);
    // Gives back the two references taken by new.
    set->unref();
    other->unref();
}

TEST(DrawablePrimCollector, FillsTheCallersArrayWithinItsSize)
{
    PointPrim p(at(0, 0));
    TriPrim t(at(0, 0), at(1, 0), at(0, 1));
    QuadPrim q;
    std::vector<DrawablePrim> prims(4);
    prims[0].d_firstVertex = 77;
    // Slots 1 to 3 are filled from start index 1; the fourth primitive handed over has no slot and
    // counts as dropped.
    DrawablePrimCollector collector(prims.data(), prims.size(), 1);
    Primitive* handed[] = {&t, &q, &p, &t};
    for (Primitive* prim : handed) collector.add(prim);
    EXPECT_EQ(collector.next(), 4u);
    EXPECT_EQ(collector.dropped(), 1u);
    EXPECT_EQ(prims[0].d_prim, nullptr);  // before the start: untouched
    EXPECT_EQ(prims[0].d_firstVertex, 77);
    const Primitive* wantPrim[] = {&t, &q, &p};
    const std::uint16_t wantVerts[] = {3, 4, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prims[i + 1].d_prim, wantPrim[i]);
        EXPECT_EQ(prims[i + 1].numVerts(), wantVerts[i]);
        EXPECT_EQ(prims[i + 1].buffer(), nullptr);
    }
}

// A primitive that claims any vertex count, to probe the buffer's limit.
class ManyVertsPrim : public Primitive {
public:
    // Every index returns the same vertex, so large counts need no real storage.
    explicit ManyVertsPrim(std::uint32_t n) : d_n(n) {}
    std::uint32_t getNumVerts() const override { return d_n; }
    const Vertex& getVertex(std::uint32_t) const override { return d_v; }
    std::uint32_t getGLMode() const override { return GL_POINTS; }

private:
    std::uint32_t d_n;
    Vertex d_v;
};

TEST(PrimitiveBuffer, HoldsAtMost32768Vertices)
{
    // Each case fills the buffer with accepted, then adds next: 16384 + 16383 plus 1 reaches 32768
    // exactly and fits, 16384 + 16384 is full and refuses 1, and a 0-vertex element still fits a
    // full buffer.
    struct Case {
        std::vector<std::uint32_t> accepted;  // vertex counts added first
        std::uint32_t next;                   // the one that decides
        bool fits;
    } cases[] = {
        {{}, 32768, true},   {{}, 32769, false},        {{32767}, 1, true},
        {{32767}, 2, false}, {{16384, 16383}, 1, true}, {{16384, 16384}, 1, false},
        {{32768}, 0, true},  {{}, 70000, false},  // more than a 16-bit count: stored saturated, still refused
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<ManyVertsPrim>> owned;
        std::vector<DrawablePrim> prims(c.accepted.size() + 1);
        PrimitiveBuffer buffer(false, true);  // made after the elements, destroyed before them
        // The collector fills each DrawablePrim with its primitive and vertex count.
        DrawablePrimCollector collector(prims.data(), prims.size());
        for (std::uint32_t n : c.accepted) {
            owned.emplace_back(new ManyVertsPrim(n));
            collector.add(owned.back().get());
        }
        owned.emplace_back(new ManyVertsPrim(c.next));
        collector.add(owned.back().get());
        // Every element but the last must be accepted, since each accepted list stays within the
        // limit.
        for (std::size_t i = 0; i + 1 < prims.size(); ++i) ASSERT_TRUE(buffer.add(prims[i]));
        const std::uint32_t before = buffer.numVerts();
        // A refused add must leave the stamp, the counts and the element's buffer untouched.
        const std::uint32_t stamp = buffer.stamp();
        DrawablePrim& last = prims.back();
        EXPECT_EQ(buffer.add(last), c.fits) << c.next << " after " << before;
        if (c.fits) {
            EXPECT_EQ(buffer.numVerts(), before + c.next);
            EXPECT_EQ(last.buffer(), &buffer);
        } else {
            EXPECT_EQ(buffer.numVerts(), before);
            EXPECT_EQ(buffer.numPrims(), prims.size() - 1);
            EXPECT_EQ(buffer.stamp(), stamp);
            EXPECT_EQ(last.buffer(), nullptr);
        }
    }
}

TEST(PrimitiveBuffer, AddAndRemoveKeepTheBooksAndNotify)
{
    TriPrim t(at(0, 0), at(1, 0), at(0, 1));
    QuadPrim q;
    // a and c share the triangle but are distinct elements, so both are accepted: 3 + 4 + 3 = 10
    // vertices.
    DrawablePrim a(&t, 3), b(&q, 4), c(&t, 3);
    PrimitiveBuffer buffer(false, false);
    PrimitiveBuffer other(false, false);
    CountingListener listener;
    buffer.addListener(&listener);
    // Cleared so that isModified below shows the add alone.
    buffer.clearModified();

    ASSERT_TRUE(buffer.add(a));
    EXPECT_TRUE(buffer.isModified());
    EXPECT_EQ(listener.d_calls, 1);
    EXPECT_EQ(listener.d_lastMask, Modifiable::kAll);
    ASSERT_TRUE(buffer.add(b));
    ASSERT_TRUE(buffer.add(c));
    EXPECT_FALSE(buffer.add(b));  // held already
    EXPECT_FALSE(other.add(b));   // held by another buffer
    // The two refused adds did not notify.
    EXPECT_EQ(listener.d_calls, 3);
    EXPECT_EQ(buffer.numVerts(), 10u);

    EXPECT_FALSE(other.remove(a));
    EXPECT_TRUE(buffer.remove(a));
    EXPECT_FALSE(buffer.remove(a));
    EXPECT_EQ(a.buffer(), nullptr);
    // Only the remove that succeeded notified.
    EXPECT_EQ(listener.d_calls, 4);
    EXPECT_EQ(buffer.numVerts(), 7u);
    EXPECT_TRUE(buffer.holds(b));
    EXPECT_TRUE(buffer.holds(c));
    EXPECT_FALSE(buffer.holds(a));
    // The element that moved into the freed place can still be removed.
    EXPECT_TRUE(buffer.remove(c));
    EXPECT_TRUE(buffer.remove(b));
    EXPECT_EQ(buffer.numVerts(), 0u);
    EXPECT_EQ(buffer.numPrims(), 0u);

    buffer.setImmediate(false);  // unchanged: no notification
    // The two removals above brought the count to 6.
    EXPECT_EQ(listener.d_calls, 6);
    buffer.setImmediate(true);
    EXPECT_EQ(listener.d_calls, 7);
    buffer.setIndexed(true);  // changes what is drawn, not the vertices
    EXPECT_EQ(listener.d_calls, 7);
    // The listener is destroyed before the buffer, so it is taken off first.
    buffer.removeListener(&listener);
}

TEST(PrimitiveBuffer, DestroyedBufferLeavesItsPrimitivesInNone)
{
    TriPrim t(at(0, 0), at(1, 0), at(0, 1));
    DrawablePrim a(&t, 3), b(&t, 3);
    {
        PrimitiveBuffer buffer(false, true);
        ASSERT_TRUE(buffer.add(a));
        ASSERT_TRUE(buffer.add(b));
    }
    // The destroyed buffer released both elements.
    EXPECT_EQ(a.buffer(), nullptr);
    EXPECT_EQ(b.buffer(), nullptr);
    PrimitiveBuffer again(false, true);
    EXPECT_TRUE(again.add(a));  // and can be filed again
}

TEST(PrimitiveBuffer, BoundsGrowByEveryHeldVertex)
{
    TriPrim t(at(1, 2, 3), at(-4, 0, 0), at(0, 5, 0));
    PointPrim p(at(0, 0, -7));
    DrawablePrim a(&t, 3), b(&p, 1);
    PrimitiveBuffer buffer(false, false);
    BoundingBox3<float> box;
    // An empty buffer leaves the box as it was.
    buffer.getBounds(box);
    EXPECT_FALSE(box.isValid());  // nothing held
    buffer.add(a);
    buffer.add(b);
    box = BoundingBox3<float>(0, 0, 0, 0, 0, 10);  // grown, not replaced
    buffer.getBounds(box);
    // x -4..1 and y 0..5 come from the triangle, z -7 from the point and z 10 from the box as it
    // started.
    EXPECT_EQ(box, BoundingBox3<float>(-4, 0, -7, 1, 5, 10));
}

TEST(PrimitiveBuffer, SelectionNeedsAnUpload)
{
    TriPrim t(at(0, 0), at(1, 0), at(0, 1));
    DrawablePrim a(&t, 3);
    PrimitiveBuffer buffer(false, true);
    ASSERT_TRUE(buffer.add(a));
    buffer.select(a);  // no draw list before the first update
    EXPECT_EQ(buffer.numSelected(), 0u);
    // The static form ignores it too.
    PrimitiveBuffer::select(&a, 1);
    EXPECT_EQ(buffer.numSelected(), 0u);
}

}  // namespace
