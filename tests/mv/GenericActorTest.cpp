// The generic actor through its 19 commands, without GL: every command
// consumes exactly its bytes, elements go to the opaque or translucent group
// by alpha, bounds change only on updateBounds, and which commands notify.
#include "MvRecords.h"

#include "mv/GenericActor.h"
#include "mv/java/nbGenericActor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets a freshly created generic actor under its own id, taken from a counter that
// starts at 60000 and never repeats within the run. The actor is looked up again on every use, and
// the fixture's listener is attached to it. Tests build batches of commands with BatchBuilder,
// pass them to run together with the number of commands they hold, and then inspect the actor's
// groups, flags and bounds. An empty string from run means the batch went through.
class GenericActorCommands : public ::testing::Test {
protected:
    // The keys must be registered before any batch names kActorKey.
    static void SetUpTestSuite() { registerMvKeys(); }
    void SetUp() override
    {
        static std::uint32_t next = 60000;
        d_id = next++;
        BatchBuilder b;
        b.create(kActorKey, d_id);
        // The batch holds one command, the creation; any error text fails the test before a
        // listener is attached.
        ASSERT_EQ(run(b, 1), "");
        // The listener is attached only after creation, so creating the actor is never counted as
        // a notification.
        actor().addListener(&d_listener);
    }
    void TearDown() override
    {
        // This matches the addListener in SetUp and runs before the object is deleted.
        actor().removeListener(&d_listener);
        NativeManager::deleteObject(d_id);
    }
    // The actor is resolved by id on every call rather than held as a reference, so the lookup
    // always reflects what NativeManager currently holds.
    GenericActor& actor() const { return *TransferStream::castObject<GenericActor>(NativeManager::lookupObject(d_id)); }

    // Only modified calls are counted; modifying is accepted and ignored, so count is the number
    // of completed notifications.
    struct Counter : IModifiedListener {
        void modifying(Modifiable*, std::int32_t) override {}
        void modified(Modifiable*, std::uint32_t) override { ++count; }
        int count = 0;
    } d_listener;
    std::uint32_t d_id = 0;
};

TEST_F(GenericActorCommands, EveryCommandReadsExactlyItsArguments)
{
    struct Method {
        std::uint32_t index;
        std::vector<std::uint8_t> args;
    };
    auto bytes = [](std::initializer_list<int> v) {
        std::vector<std::uint8_t> out;
        for (int x : v) out.push_back(std::uint8_t(x));
        return out;
    };
    const std::vector<std::uint8_t> none;
    // Methods 7 to 10 are absent here; the element helpers further down send them. Method 6 takes
    // a u32 length followed by that many bytes, here 3 then three bytes. Methods 15 to 18 take 8
    // or 16 raw bytes.
    const Method methods[] = {
        {0, none},
        {1, none},
        {2, none},
        {3, bytes({1})},
        {4, none},
        {5, bytes({1, 2, 3, 4})},
        {6, bytes({3, 0, 0, 0, 9, 9, 9})},
        {11, none},
        {12, none},
        {13, bytes({7})},
        {14, bytes({0})},
        {15, std::vector<std::uint8_t>(8, 0)},
        {16, std::vector<std::uint8_t>(8, 0xAB)},
        {17, std::vector<std::uint8_t>(16, 0xCD)},
        {18, std::vector<std::uint8_t>(8, 0)},
    };
    // Each command followed by a point: a command that read one byte too
    // many or too few would garble the point or stop the batch.
    BatchBuilder b;
    // This point's x of -99 marks it, so the check can show it is gone rather than merely
    // reordered.
    actorPoint(b, d_id, {0.25f, 0.5f, 0.75f, 1}, {-99, -1.5, 2.25});  // method 0 clears it
    // The count starts at one for the leading point; each method then adds its own call plus the
    // point that follows it.
    int count = 1;
    for (const Method& m : methods) {
        b.call(kActorKey, d_id, m.index);
        for (std::uint8_t x : m.args) b.byte(x);
        // Setting x to the method index lets the sequence of surviving x values name the command
        // before each point.
        actorPoint(b, d_id, {0.25f, 0.5f, 0.75f, 1}, {double(m.index), -1.5, 2.25});
        count += 2;
    }
    // The element commands themselves, each followed by a point too.
    actorLine(b, d_id, {1, 0, 0, 1}, {0, 0, 0}, {1, 1, 1});
    actorPoint(b, d_id, {0.25f, 0.5f, 0.75f, 1}, {100, -1.5, 2.25});
    actorFace(b, d_id, {1, 0, 0, 1}, rectCorners(0, 0, 1, 1, 0));
    actorPoint(b, d_id, {0.25f, 0.5f, 0.75f, 1}, {101, -1.5, 2.25});
    actorFace(b, d_id, {1, 0, 0, 1}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    actorPoint(b, d_id, {0.25f, 0.5f, 0.75f, 1}, {102, -1.5, 2.25});
    count += 6;
    ASSERT_EQ(run(b, count), "");

    // Method 0 cleared the first point; every later one arrived intact.
    const auto& points = actor().opaque().points;
    // The fifteen points after the methods and the three after the element commands remain; only
    // the leading point, cleared by method 0, is missing.
    ASSERT_EQ(points.size(), std::size(methods) + 3);
    std::vector<double> xs;
    for (const auto& p : points) {
        EXPECT_EQ(p.pos[1], -1.5);
        EXPECT_EQ(p.pos[2], 2.25);
        EXPECT_EQ(p.color[2], 0.75f);
        xs.push_back(p.pos[0]);
    }
    std::vector<double> want;
    for (const Method& m : methods) want.push_back(m.index);
    want.insert(want.end(), {100, 101, 102});
    EXPECT_EQ(xs, want);
    EXPECT_TRUE(actor().isVisible());  // method 3 with 1
    EXPECT_FALSE(actor().isWireframe());
    // Both values are zero because methods 15 and 18 each received eight zero bytes, which read as
    // the double 0.0. Wireframe is off because method 14 got byte 0.
    EXPECT_EQ(actor().lineWidth(), 0.0);
    EXPECT_EQ(actor().pointSize(), 0.0);
}

TEST_F(GenericActorCommands, ShortRecordsAddNothing)
{
    struct Case {
        std::uint32_t method;
        std::size_t bytes;  // a complete record's
    };
    // Each size is a complete record's argument bytes. For method 6 that is its 4-byte length plus
    // the 5 bytes announced.
    for (const Case& c : {Case{7, 40}, Case{8, 64}, Case{9, 136}, Case{10, 112}, Case{6, 4 + 5}, Case{17, 16}}) {
        SCOPED_TRACE(c.method);
        BatchBuilder b;
        b.call(kActorKey, d_id, c.method);
        if (c.method == 6) b.u32(5);
        // The call head is counted as 13 bytes. Padding stops one byte short of head plus record;
        // for method 7 the batch ends at 52 bytes instead of 53.
        for (std::size_t i = b.size(); i < 13 + c.bytes - 1; ++i) b.byte(0);
        EXPECT_NE(run(b, 1), "");
        const GenericActor& a = actor();
        // A record that was cut short must leave no partial element in either group.
        EXPECT_TRUE(a.opaque().empty() && a.translucent().empty());
    }
}

TEST_F(GenericActorCommands, AlphaChoosesTheGroup)
{
    BatchBuilder b;
    // Alpha 1.0 and 2.0 both land in the opaque group and 0.999 in the translucent one, so only
    // alpha below 1 counts as translucent.
    for (float alpha : {1.0f, 0.999f, 2.0f}) {
        actorPoint(b, d_id, {1, 1, 1, alpha}, {0, 0, 0});
        actorLine(b, d_id, {1, 1, 1, alpha}, {0, 0, 0}, {1, 0, 0});
        actorFace(b, d_id, {1, 1, 1, alpha}, rectCorners(0, 0, 1, 1, 0));
        actorFace(b, d_id, {1, 1, 1, alpha}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    }
    ASSERT_EQ(run(b, 12), "");
    const GenericActor& a = actor();
    for (const GenericActor::Group* g : {&a.opaque(), &a.translucent()}) {
        // The opaque group holds two of each kind (alpha 1 and 2) and the translucent group one
        // (alpha 0.999).
        const std::size_t n = g == &a.opaque() ? 2 : 1;
        EXPECT_EQ(g->points.size(), n);
        EXPECT_EQ(g->lines.size(), n);
        EXPECT_EQ(g->quads.size(), n);
        EXPECT_EQ(g->triangles.size(), n);
    }
    // The translucent quad keeps its alpha as sent, not snapped to 1.
    EXPECT_EQ(a.translucent().quads[0].color[3], 0.999f);
}

TEST_F(GenericActorCommands, BoundsAndNotifications)
{
    const GenericActor& a = actor();
    // These are the defaults before any command, and no bounds exist yet.
    EXPECT_EQ(a.lineWidth(), 1.0);
    EXPECT_EQ(a.pointSize(), 1.0);
    EXPECT_FALSE(a.bounds().isValid());

    struct Step {
        const char* what;
        std::function<void(BatchBuilder&)> send;
        int commands;
        int notifications;
        BoundingBox3<double> bounds;  // after the step
    };
    const BoundingBox3<double> none;
    // The point at (3, 5, 6) and the rectangle from (-4, 0) to (-3, 1) at z 0 span min (-4, 0, 0)
    // and max (3, 5, 6).
    const BoundingBox3<double> both(-4, 0, 0, 3, 5, 6);
    // Adding elements and clearing them change neither the bounds nor the listener. Method 1
    // recomputes the bounds and notifies, even when the actor is empty. Wireframe and hidden
    // notify only on a change, while line width and point size notify even when the value is the
    // same.
    const Step steps[] = {
        {"elements added",
         [&](BatchBuilder& b) {
             actorPoint(b, d_id, {1, 0, 0, 1}, {3, 5, 6});
             actorFace(b, d_id, {1, 0, 0, 0.5f}, rectCorners(-4, 0, -3, 1, 0));
         },
         2, 0, none},
        {"bounds updated", [&](BatchBuilder& b) { b.call(kActorKey, d_id, 1); }, 1, 1, both},
        {"elements cleared", [&](BatchBuilder& b) { b.call(kActorKey, d_id, 0); }, 1, 0, both},
        {"bounds updated when empty", [&](BatchBuilder& b) { b.call(kActorKey, d_id, 1); }, 1, 1, none},
        {"wireframe on", [&](BatchBuilder& b) { b.call(kActorKey, d_id, 14).byte(1); }, 1, 1, none},
        {"wireframe on again", [&](BatchBuilder& b) { b.call(kActorKey, d_id, 14).byte(1); }, 1, 0, none},
        {"line width, same value", [&](BatchBuilder& b) { b.call(kActorKey, d_id, 15).f64(1.0); }, 1, 1, none},
        {"point size, same value", [&](BatchBuilder& b) { b.call(kActorKey, d_id, 18).f64(1.0); }, 1, 1, none},
        {"hidden", [&](BatchBuilder& b) { b.call(kActorKey, d_id, 3).byte(0); }, 1, 1, none},
        {"hidden again", [&](BatchBuilder& b) { b.call(kActorKey, d_id, 3).byte(0); }, 1, 0, none},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The count is reset so that each step's notifications are judged on their own.
        d_listener.count = 0;
        BatchBuilder b;
        s.send(b);
        ASSERT_EQ(run(b, s.commands), "");
        EXPECT_EQ(d_listener.count, s.notifications);
        EXPECT_EQ(a.bounds(), s.bounds);
        // getBounds must agree with bounds on whether any bounds exist.
        EXPECT_EQ(actor().getBounds().isValid(), s.bounds.isValid());
    }
}

}  // namespace
