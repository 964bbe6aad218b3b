// The editing tools without GL: their records through the command stream,
// the references they hold, the snapping grid's spacing rule and its
// bound on lines, and the axis test of the origin and the grid.
#include "DisplayRecords.h"

#include "mv/CursorTool.h"
#include "mv/ImageEditorToolDisplay.h"
#include "mv/Origin.h"
#include "mv/PointTool.h"
#include "mv/SnapToGrid.h"
#include "mv/ToolLayer.h"
#include "scene3d/image/TextRenderer.h"
#include "scene3d/view/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Counts the modified notices a Modifiable sends its listeners and ignores the modifying ones, so
// a test can see which updates are announced.
class Recorder : public IModifiedListener {
public:
    void modifying(Modifiable*, std::int32_t) override {}
    void modified(Modifiable*, std::uint32_t) override { ++notices; }
    int notices = 0;
};

// A cursor tool's record, field by field.
struct CursorRecord {
    // Each field gets a distinct default so that any of them can be checked after the record has
    // gone through the stream; world1 and world2 differ, so a tool given the defaults reports
    // itself snapped.
    bool visible = true;
    std::array<double, 2> anchor{1, 2}, second{3, 4}, cursor{5, 6};
    std::array<double, 3> world1{7, 8, 9}, world2{10, 11, 12};
    std::array<float, 4> crosshair{0, 1, 0, 1}, cursorColor{1, 0, 0, 1}, mark{0, 0, 1, 1};
    bool showCrosshair = true, dragging = false, showRubberBand = true;

    // Writes the fields in the order the tool reads them: a visibility byte, twelve f64 values,
    // three RGBA f32 colours and three flag bytes, which is 1 + 96 + 48 + 3 = 148 bytes.
    void write(BatchBuilder& b) const
    {
        b.byte(visible ? 1 : 0);
        b.f64s({anchor[0], anchor[1], second[0], second[1], cursor[0], cursor[1]});
        b.f64s({world1[0], world1[1], world1[2], world2[0], world2[1], world2[2]});
        for (const auto* c : {&crosshair, &cursorColor, &mark}) f32s(b, {(*c)[0], (*c)[1], (*c)[2], (*c)[3]});
        b.byte(showCrosshair ? 1 : 0).byte(dragging ? 1 : 0).byte(showRubberBand ? 1 : 0);
    }
};

// Each test takes its own block of 100 ids, starting at 30000, so ids from one test never meet
// another's; SetUp makes an orthographic camera and a text renderer in the first two slots.
class Tools : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerDisplayKeys(); }

    void SetUp() override
    {
        static std::uint32_t next = 30000;
        d_base = next;
        next += 100;
        BatchBuilder b;
        b.create(kOrthoKey, id(kCam)).create(kTextKey, id(kText));
        // The camera sits at z = 50, looks at the origin with y up, has near 10 and far 90, and is
        // 100 units high; on a 100-pixel viewport that is one unit a pixel.
        cameraUpdate(b, id(kCam), {0, 0, 50}, {0, 0, 0}, {0, 1, 0}, 10, 90, 100);
        ASSERT_EQ(run(b, 3), "");
    }
    void TearDown() override
    {
        // Deleting ids 0 to 19 covers every slot the tests create; the highest slot used is 5.
        for (std::uint32_t n = 0; n < 20; ++n) NativeManager::deleteObject(id(n));
    }

    static constexpr std::uint32_t kCam = 0, kText = 1;

    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    template <class T> T& object(std::uint32_t n) const
    {
        // The cast yields null when the id names no object or one of another class; the
        // expectation then names the slot.
        T* t = TransferStream::castObject<T>(NativeManager::lookupObject(id(n)));
        EXPECT_NE(t, nullptr) << "object " << n;
        return *t;
    }

    std::uint32_t d_base = 0;
};

TEST_F(Tools, CursorRecordIsReadWholeAndOnlyVisibilityAnnounced)
{
    BatchBuilder b;
    b.create(kCursorToolKey, id(2));
    ASSERT_EQ(run(b, 1), "");
    auto& tool = object<CursorTool>(2);
    Recorder rec;
    tool.addListener(&rec);

    BatchBuilder u;
    u.update(id(2));
    // The header's size is taken first, so only the record's own bytes are measured below.
    const std::size_t header = u.size();
    CursorRecord r;
    r.write(u);
    EXPECT_EQ(u.size() - header, 148u);
    ASSERT_EQ(run(u, 1), "");
    const CursorTool::State& s = tool.getState();
    EXPECT_EQ(s.anchor[1], 2);
    EXPECT_EQ(s.second[0], 3);
    EXPECT_EQ(s.cursor[1], 6);
    EXPECT_EQ(s.worldPoint2[2], 12);
    EXPECT_EQ(s.markColor[2], 1);
    EXPECT_TRUE(s.showCrosshair);
    EXPECT_FALSE(s.dragging);
    EXPECT_TRUE(s.showRubberBand);
    // Snapped because world2 (10, 11, 12) differs from world1 (7, 8, 9).
    EXPECT_TRUE(tool.snapped());
    // The record kept the tool visible, so reading it whole sent no notice.
    EXPECT_EQ(rec.notices, 0);

    // Hidden: announced. The same points: no snap.
    r.visible = false;
    // With both world points equal, the tool no longer counts as snapped.
    r.world2 = r.world1;
    BatchBuilder h;
    h.update(id(2));
    r.write(h);
    ASSERT_EQ(run(h, 1), "");
    EXPECT_EQ(rec.notices, 1);
    EXPECT_FALSE(tool.snapped());

    // Cut short: nothing changes.
    r.cursor = {99, 99};
    BatchBuilder cut;
    cut.update(id(2));
    r.write(cut);
    BatchBuilder shortened;
    // Copying all bytes but the last leaves the record one byte short; the run must report an
    // error and leave the cursor at its old value of 5.
    for (std::size_t i = 0; i + 1 < cut.size(); ++i) shortened.byte(cut.bytes()[i]);
    EXPECT_NE(run(shortened, 1), "");
    EXPECT_EQ(tool.getState().cursor[0], 5);
    tool.removeListener(&rec);
}

TEST_F(Tools, PointToolHoldsItsCameraAndTextRenderer)
{
    BatchBuilder b;
    b.create(kPointToolKey, id(2));
    b.update(id(2));
    CursorRecord().write(b);
    // After the cursor record, a point tool reads two f64 values, a UTF-16 label, a camera id and
    // a text renderer id.
    b.f64s({0.5, 0.25}).utf16(u"A").u32(id(kCam)).u32(id(kText));
    ASSERT_EQ(run(b, 2), "");
    auto& tool = object<PointTool>(2);
    EXPECT_EQ(tool.getLabel(), std::optional<std::string>("A"));
    EXPECT_EQ(tool.getCamera(), &object<Camera>(kCam));
    EXPECT_EQ(tool.getTextRenderer(), &object<TextRenderer>(kText));
    // A count of 2 means the tool holds a reference on top of the one kept for the id.
    EXPECT_EQ(object<Camera>(kCam).refCount(), 2);

    // A point tool is a cursor tool to a tool layer.
    BatchBuilder layer;
    layer.create(kToolLayerKey, id(3)).update(id(3)).u32(id(2));
    ASSERT_EQ(run(layer, 2), "");
    EXPECT_EQ(object<ToolLayer>(3).getTool(), &tool);

    // References that are not of the class give none; an empty label is none.
    BatchBuilder u;
    u.update(id(2));
    CursorRecord().write(u);
    // The camera and text ids are swapped, so each slot names an object of the wrong class.
    u.f64s({0, 0}).utf16(u"").u32(id(kText)).u32(id(kCam));
    ASSERT_EQ(run(u, 1), "");
    EXPECT_FALSE(tool.getLabel().has_value());
    EXPECT_EQ(tool.getCamera(), nullptr);
    EXPECT_EQ(tool.getTextRenderer(), nullptr);
    // The count falls back to 1, so the tool released the camera it held before.
    EXPECT_EQ(object<Camera>(kCam).refCount(), 1);

    BatchBuilder other;
    // A camera id is not a cursor tool, so the layer ends up with no tool.
    other.update(id(3)).u32(id(kCam));
    ASSERT_EQ(run(other, 1), "");
    EXPECT_EQ(object<ToolLayer>(3).getTool(), nullptr);
}

TEST_F(Tools, ToolLayerHoldsItsToolAndTakesItsBounds)
{
    BatchBuilder b;
    b.create(kCursorToolKey, id(2)).create(kToolLayerKey, id(3));
    b.update(id(3)).u32(id(2));
    ASSERT_EQ(run(b, 3), "");
    auto& layer = object<ToolLayer>(3);
    CursorTool* tool = &object<CursorTool>(2);
    // The extra reference keeps the tool alive after its id is deleted; a count of 2 is this one
    // plus the layer's.
    tool->ref();
    NativeManager::deleteObject(id(2));
    EXPECT_EQ(tool->refCount(), 2);
    // A change of the tool's visibility reaches the layer's listeners.
    Recorder rec;
    layer.addListener(&rec);
    CursorTool::State hidden;
    hidden.visible = false;
    tool->setState(hidden);
    EXPECT_EQ(rec.notices, 1);
    layer.removeListener(&rec);
    NativeManager::deleteObject(id(3));
    // Deleting the layer drops its reference and removes it from the tool's listeners.
    EXPECT_EQ(tool->refCount(), 1);
    EXPECT_TRUE(tool->listeners().empty());
    tool->unref();
}

// The editor's record; `active` 0 is the whole record.
void editorRecord(BatchBuilder& b, std::uint32_t id, std::array<std::uint32_t, 5> refs, std::array<double, 6> points,
                  bool useA, std::array<bool, 3> show, const std::u16string& label)
{
    // The active byte 1 is followed by five ids (camera, text renderer and three point tools), the
    // x and y of points A, B and C, the useA flag, three show flags and the label.
    b.update(id).byte(1);
    for (std::uint32_t r : refs) b.u32(r);
    for (double p : points) b.f64(p);
    b.byte(useA ? 1 : 0).byte(show[0] ? 1 : 0).byte(show[1] ? 1 : 0).byte(show[2] ? 1 : 0);
    b.utf16(label);
}

TEST_F(Tools, ImageEditorRecords)
{
    BatchBuilder b;
    b.create(kEditorKey, id(2));
    for (std::uint32_t n = 3; n < 6; ++n) b.create(kPointToolKey, id(n));
    editorRecord(b, id(2), {id(kCam), id(kText), id(3), id(4), id(5)}, {1, 2, 3, 4, 5, 6}, true, {true, false, true},
                 u"5.0 m");
    ASSERT_EQ(run(b, 5), "");
    auto& editor = object<ImageEditorToolDisplay>(2);
    const ImageEditorToolDisplay::Content& c = editor.getContent();
    EXPECT_EQ(c.camera, &object<Camera>(kCam));
    EXPECT_EQ(c.tools[2], &object<PointTool>(5));
    EXPECT_EQ(c.points[1][1], 4);
    EXPECT_TRUE(c.useAForLine);
    EXPECT_FALSE(c.show[1]);
    EXPECT_EQ(c.label, std::optional<std::string>("5.0 m"));
    // Bounds: the shown points A and C at z = 0.
    EXPECT_EQ(editor.getBounds(), BoundingBox3<double>(1, 2, 0, 5, 6, 0));

    // Inactive: one byte, and nothing changes.
    BatchBuilder off;
    off.update(id(2)).byte(0);
    // Five bytes of update header plus the single active byte.
    EXPECT_EQ(off.size(), 6u);
    ASSERT_EQ(run(off, 1), "");
    EXPECT_EQ(editor.getContent().label, std::optional<std::string>("5.0 m"));
    EXPECT_EQ(editor.getContent().tools[0], &object<PointTool>(3));

    // Wrong classes give none, and the references held go.
    BatchBuilder wrong;
    // Text and camera trade slots, the camera stands in for the first point tool and 0 fills the
    // third, so only tools[1] remains valid.
    editorRecord(wrong, id(2), {id(kText), id(kCam), id(kCam), id(4), 0}, {0, 0, 0, 0, 0, 0}, false, {true, true, true},
                 u"");
    ASSERT_EQ(run(wrong, 1), "");
    EXPECT_EQ(editor.getContent().camera, nullptr);
    EXPECT_EQ(editor.getContent().text, nullptr);
    EXPECT_EQ(editor.getContent().tools[0], nullptr);
    EXPECT_EQ(editor.getContent().tools[1], &object<PointTool>(4));
    EXPECT_FALSE(editor.getContent().label.has_value());
    EXPECT_EQ(object<Camera>(kCam).refCount(), 1);
    // Point tool 3's count falls back to 1, so the editor let it go when the slot was refilled.
    EXPECT_EQ(object<PointTool>(3).refCount(), 1);
}

TEST_F(Tools, SnapSpacingIsAPowerOfTwoOfTheBase)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Base spacing, the world length of 10 pixels, the spacing used.
    const std::array<double, 3> cases[] = {
        {1, 3, 4},     {1, 0.5, 1}, {1, 1, 1},   {1, 4, 4},   {1, 4.001, 8},      {0.25, 1, 1},
        {0.3, 1, 1.2}, {2, 2.5, 4}, {1, 0, 1},   {1, -5, 1},  {0, 3, 0},          {-1, 3, 0},
        {inf, 3, 0},   {nan, 3, 0}, {1, nan, 0}, {1, inf, 0}, {1e-300, 1e300, 0},
    };
    for (const auto& [base, length, want] : cases)
        EXPECT_DOUBLE_EQ(SnapToGrid::spacingFor(base, length), want) << base << " for " << length;
}

TEST_F(Tools, SnapLinesWithinBounds)
{
    double first = 0;
    std::int64_t count = 0;
    // Multiples of 4 within [-10.5, 10.5] start at -8; within [1, 3] there are none, and within
    // [0, 8] both ends count, giving 0, 4 and 8.
    ASSERT_TRUE(SnapToGrid::linesWithin(-10.5, 10.5, 4, first, count));
    EXPECT_EQ(first, -8);
    EXPECT_EQ(count, 5);  // -8, -4, 0, 4, 8
    ASSERT_TRUE(SnapToGrid::linesWithin(1, 3, 4, first, count));
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(SnapToGrid::linesWithin(0, 8, 4, first, count));
    EXPECT_EQ(count, 3);
    // An infinite bound is refused instead of yielding an unbounded count.
    EXPECT_FALSE(SnapToGrid::linesWithin(0, std::numeric_limits<double>::infinity(), 4, first, count));
}

TEST_F(Tools, SnapGridStaysBoundedUnderADistantFarPlane)
{
    // 100 units across 100 pixels: 10 pixels span 10 units, so a base of 1
    // becomes 16.
    BatchBuilder b;
    b.create(kSnapKey, id(2)).create(kPerspectiveKey, id(3));
    b.update(id(2)).f64(1);
    f32s(b, {1, 1, 1, 1});
    f32s(b, {1, 1, 1, 1});
    b.byte(1).byte(1).u32(id(kCam));
    ASSERT_EQ(run(b, 3), "");
    object<Camera>(kCam).setViewport(Viewport(0, 0, 100, 100));
    auto& snap = object<SnapToGrid>(2);
    SnapToGrid::Plan plan;
    ASSERT_TRUE(snap.plan(plan));
    // Axis 2 is z, the axis this camera looks along.
    EXPECT_EQ(plan.axis, 2);
    EXPECT_DOUBLE_EQ(plan.spacing, 16);
    EXPECT_EQ(plan.count[0], 7);  // -48 .. 48 within -50 .. 50
    EXPECT_EQ(plan.plane, 0);

    // A perspective view down -z, near 0.1, far 1e7: 10 pixels at the near
    // plane are tiny against the far plane's extent.
    BatchBuilder p;
    // The far plane lies 1e8 times farther away than the near one, and the camera is one unit
    // high.
    cameraUpdate(p, id(3), {0, 0, 50}, {0, 0, 0}, {0, 1, 0}, 0.1, 1e7, 1.0);
    p.update(id(2)).f64(1);
    f32s(p, {1, 1, 1, 1});
    f32s(p, {1, 1, 1, 1});
    p.byte(1).byte(1).u32(id(3));
    ASSERT_EQ(run(p, 2), "");
    object<Camera>(3).setViewport(Viewport(0, 0, 1000, 800));
    ASSERT_TRUE(snap.plan(plan));
    // Both counts must be kept within kMaxLines, yet stay above a quarter of it, which checks that
    // the spacing was doubled no further than needed.
    EXPECT_LE(plan.count[0], SnapToGrid::kMaxLines);
    EXPECT_LE(plan.count[1], SnapToGrid::kMaxLines);
    EXPECT_GT(plan.count[0], SnapToGrid::kMaxLines / 4);  // widened no more than needed
    // The spacing is still an exact power of two, because the base was 1.
    EXPECT_EQ(plan.spacing, std::exp2(std::round(std::log2(plan.spacing))));

    // A spacing that is not a positive finite number plans nothing.
    for (double spacing : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        BatchBuilder s;
        s.update(id(2)).f64(spacing);
        f32s(s, {1, 1, 1, 1});
        f32s(s, {1, 1, 1, 1});
        s.byte(1).byte(1).u32(id(kCam));
        ASSERT_EQ(run(s, 1), "");
        EXPECT_FALSE(snap.plan(plan)) << spacing;
    }
}

TEST_F(Tools, ViewAxisWithinTheTolerance)
{
    // Unit directions at an angle from an axis: |cos| 0.995 is near
    // enough, 0.985 is not.
    auto tilted = [](int axis, double cosine) {
        // Gives a unit vector with -cosine on the axis and the sine on the next axis, so its
        // cosine with that axis is exactly the given value.
        std::array<double, 3> d{0, 0, 0};
        d[axis] = -cosine;
        d[(axis + 1) % 3] = std::sqrt(1 - cosine * cosine);
        return d;
    };
    struct Case {
        std::array<double, 3> d;
        int axis;
    };
    // The direction {0, 1, 0} points along +y and still counts as axis 1, so the sign does not
    // matter; {0.6, 0.8, 0} is near no axis.
    const Case cases[] = {
        {{0, 0, -1}, 2},        {{0, 1, 0}, 1},        {{-1, 0, 0}, 0},        {tilted(2, 0.995), 2},
        {tilted(2, 0.985), -1}, {tilted(1, 0.995), 1}, {tilted(0, 0.985), -1}, {{0.6, 0.8, 0}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Origin::viewAxis(c.d.data()), c.axis) << c.d[0] << " " << c.d[1] << " " << c.d[2];
}

TEST_F(Tools, OriginAndSnapGridHoldTheirCameras)
{
    BatchBuilder b;
    b.create(kOriginKey, id(2)).create(kSnapKey, id(3));
    // An origin's record is a position, an RGBA colour, a visibility byte and a camera id; the
    // snap grid's is a spacing, two colours, line and point flags and a camera id.
    b.update(id(2)).f64s({1, 2, 3});
    f32s(b, {1, 0, 0, 1});
    b.byte(0).u32(id(kCam));
    b.update(id(3)).f64(1);
    f32s(b, {1, 1, 1, 1});
    f32s(b, {1, 1, 1, 1});
    b.byte(1).byte(0).u32(id(kCam));
    ASSERT_EQ(run(b, 4), "");
    auto& origin = object<Origin>(2);
    EXPECT_EQ(origin.position()[2], 3);
    EXPECT_FALSE(origin.isVisible());
    EXPECT_EQ(origin.getCamera(), &object<Camera>(kCam));
    EXPECT_EQ(object<SnapToGrid>(3).getCamera(), &object<Camera>(kCam));
    Camera* camera = &object<Camera>(kCam);
    // A count of 3 is the id's reference plus one each from the origin and the grid; it falls to 1
    // once both are deleted.
    EXPECT_EQ(camera->refCount(), 3);
    NativeManager::deleteObject(id(2));
    NativeManager::deleteObject(id(3));
    EXPECT_EQ(camera->refCount(), 1);
}

}  // namespace
