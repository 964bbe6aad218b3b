// Model image, floor and point displays without GL: the calibration and
// placement, what an unusable calibration leaves, shared and reloaded
// images, what a floor passes on, and when a point announces a change.
#include "DisplayRecords.h"

#include "mv/FileModelImageDisplay.h"
#include "mv/FloorDisplay.h"
#include "mv/ModelImageDisplay.h"
#include "mv/PointDisplay.h"
#include "scene3d/image/Image.h"
#include "scene3d/image/ImageManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Keeps the mask of every modified() notice in arrival order and ignores modifying(), so a test
// can count notices and check the bits each one carried.
class Recorder : public IModifiedListener {
public:
    void modifying(Modifiable*, std::int32_t) override {}
    void modified(Modifiable*, std::uint32_t mask) override { masks.push_back(mask); }
    std::vector<std::uint32_t> masks;
};

class ImageDisplays : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerDisplayKeys(); }

    void SetUp() override
    {
        // Each test takes its own block of 100 identifiers, starting at 40000, so objects left in
        // NativeManager by one test never collide with the next; TearDown deletes only the first
        // 20 of a block, and these tests use indices 0 to 2.
        static std::uint32_t next = 40000;
        d_base = next;
        next += 100;
    }
    void TearDown() override
    {
        // Runs over all 20 slots whether or not the test created an object there.
        for (std::uint32_t n = 0; n < 20; ++n) NativeManager::deleteObject(id(n));
    }

    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    // Looks the identifier up in NativeManager and casts to T; a missing or wrongly typed object
    // is reported through EXPECT_NE with its index.
    template <class T> T& object(std::uint32_t n) const
    {
        T* t = TransferStream::castObject<T>(NativeManager::lookupObject(id(n)));
        EXPECT_NE(t, nullptr) << "object " << n;
        return *t;
    }

    // The image of `n` (a 40 x 20 Image object made through the stream).
    Image& makeImage(std::uint32_t n)
    {
        // Created through the stream like any display, then given 40 x 20 pixels at 24 bits;
        // ModelImageDisplay bounds below are derived from this size.
        BatchBuilder b;
        b.create(kImageKey, id(n));
        EXPECT_EQ(run(b, 1), "");
        Image& image = object<Image>(n);
        EXPECT_TRUE(image.allocate(40, 20, 24));
        return image;
    }

    // An image display's update record is the calibration followed by one 32-bit image identifier;
    // run returns the error text, empty on success.
    std::string calibrate(std::uint32_t n, const Calibration& c, std::uint32_t image)
    {
        BatchBuilder b;
        b.update(id(n));
        c.write(b);
        // Index 0 sends identifier 0 rather than id(0), which is how a test asks for no image at
        // all.
        b.u32(image ? id(image) : 0);
        return run(b, 1);
    }

    std::uint32_t d_base = 0;
};

// The model point where an image pixel lands.
std::array<double, 3> place(const RasterObj& r, double u, double v)
{
    // Reads the display's float matrix as row-major 4 x 4, with translation in m[3], m[7] and
    // m[11]; for the level case pixel (40, 10) must land on (12.5, -3, 2.5).
    const float* m = r.getMatrix();
    return {m[0] * u + m[1] * v + m[3], m[4] * u + m[5] * v + m[7], m[8] * u + m[9] * v + m[11]};
}

TEST_F(ImageDisplays, CalibrationPlacesTheAnchorOnTheModelPoint)
{
    BatchBuilder b;
    b.create(kModelImageKey, id(0));
    ASSERT_EQ(run(b, 1), "");
    auto& d = object<ModelImageDisplay>(0);
    // Before any calibration the display is unplaced and carries its default texture parameters.
    EXPECT_FALSE(d.isPlaced());
    EXPECT_TRUE(d.getParams().d_compress);
    EXPECT_EQ(d.getParams().d_minFilter, 3u);
    EXPECT_EQ(d.getParams().d_magFilter, 1u);

    struct Case {
        const char* name;
        Calibration c;
        double scale;
    };
    // Scale is refDistance over the pixel distance between the reference points: 5 / 100 = 0.05
    // units a pixel.
    Calibration level;  // reference points 100 pixels apart, 5 units apart
    level.modelX = 12.5;
    level.modelY = -3;
    level.anchorX = 40;
    level.anchorY = 10;
    level.refX1 = 20;
    level.refY1 = 50;
    level.refX2 = 120;
    level.refY2 = 50;
    level.refDistance = 5;
    level.elevation = 2.5;
    // (20, 50) to (80, 130) is 60 across and 80 up, sqrt(3600 + 6400) = 100 pixels, so 300 / 100
    // gives a scale of 3.
    Calibration slanted = level;  // 60 across, 80 up: also 100 apart
    slanted.refX2 = 80;
    slanted.refY2 = 130;
    slanted.refDistance = 300;
    const Case cases[] = {{"level", level, 0.05}, {"slanted", slanted, 3.0}};
    for (const Case& k : cases) {
        BatchBuilder u;
        u.update(id(0));
        k.c.write(u);
        ASSERT_EQ(run(u, 1), "") << k.name;
        EXPECT_TRUE(d.isPlaced()) << k.name;
        EXPECT_DOUBLE_EQ(d.getScale(), k.scale) << k.name;
        const auto anchor = place(d, k.c.anchorX, k.c.anchorY);
        EXPECT_NEAR(anchor[0], k.c.modelX, 1e-5) << k.name;
        EXPECT_NEAR(anchor[1], k.c.modelY, 1e-5) << k.name;
        // Exact comparison: the elevation goes straight into the translation, and 2.5 is exact in
        // a float.
        EXPECT_EQ(anchor[2], k.c.elevation) << k.name;
        // Not rotated: a pixel to the right is one scale along x.
        const auto right = place(d, k.c.anchorX + 1, k.c.anchorY);
        // Even with slanted reference points the step along x equals the scale and y does not
        // move, so the reference line sets only the scale, not a rotation.
        EXPECT_NEAR(right[0] - anchor[0], k.scale, 1e-5) << k.name;
        EXPECT_NEAR(right[1] - anchor[1], 0, 1e-9) << k.name;
    }
}

TEST_F(ImageDisplays, UnusableCalibrationLeavesTheImageUnplaced)
{
    BatchBuilder b;
    b.create(kBufferImageKey, id(0));
    ASSERT_EQ(run(b, 1), "");
    makeImage(1);
    auto& d = object<ModelImageDisplay>(0);
    Calibration good;
    // With the default reference points 100 pixels apart, 200 gives 2 units a pixel, so the 40 x
    // 20 image covers 80 x 40 from the origin.
    good.refDistance = 200;  // 2 units a pixel
    ASSERT_EQ(calibrate(0, good, 1), "");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.getBounds(), BoundingBox3<double>(0, 0, 0, 80, 40, 0));
    // The matrix of this good placement, kept to show that each unusable calibration below leaves
    // it untouched.
    std::vector<float> placed(d.getMatrix(), d.getMatrix() + 16);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Calibration c;
    };
    std::vector<Case> cases;
    Calibration c = good;
    // Coinciding reference points give a pixel distance of zero, so the scale cannot be formed.
    c.refX2 = c.refX1;
    cases.push_back({"coinciding reference points", c});
    // Zero over zero, the not-a-number case of the same division.
    c.refDistance = 0;
    cases.push_back({"coinciding points at no distance", c});
    c = good;
    c.modelX = nan;
    cases.push_back({"model point not a number", c});
    c = good;
    c.elevation = inf;
    cases.push_back({"infinite elevation", c});
    c = good;
    // 1e300 / 100 is far beyond the float maximum of about 3.4e38, so the float matrix could not
    // hold it.
    c.refDistance = 1e300;  // beyond a float
    cases.push_back({"scale beyond a float", c});
    for (const Case& k : cases) {
        ASSERT_EQ(calibrate(0, k.c, 1), "") << k.name;
        EXPECT_FALSE(d.isPlaced()) << k.name;
        EXPECT_FALSE(d.isVisible()) << k.name;
        EXPECT_FALSE(d.getBounds().isValid()) << k.name;
        // The matrix stays finite and equal to the last good one; only placement, visibility and
        // bounds report the failure.
        for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(d.getMatrix()[i])) << k.name;
        EXPECT_EQ(std::vector<float>(d.getMatrix(), d.getMatrix() + 16), placed) << k.name;
    }
    // 200 over a pixel distance of 0 gives an infinite scale, which getScale still reports while
    // the display is unplaced.
    ASSERT_EQ(calibrate(0, cases[0].c, 1), "");
    EXPECT_TRUE(std::isinf(d.getScale()));

    // A usable calibration places it again; hidden it stays placed.
    good.opacity = std::numeric_limits<float>::quiet_NaN();
    ASSERT_EQ(calibrate(0, good, 1), "");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.getColor()[3], 1.0f);
    // Visibility and placement are separate: a hidden display keeps its placement, and opacity 0.5
    // makes it translucent.
    good.visible = false;
    good.opacity = 0.5f;
    ASSERT_EQ(calibrate(0, good, 1), "");
    EXPECT_TRUE(d.isPlaced());
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.isTranslucent());
}

TEST_F(ImageDisplays, BufferImageIsSetClearedAndRecordsAreReadWhole)
{
    BatchBuilder b;
    b.create(kBufferImageKey, id(0));
    ASSERT_EQ(run(b, 1), "");
    Image& image = makeImage(1);
    auto& d = object<ModelImageDisplay>(0);
    Calibration c;
    ASSERT_EQ(calibrate(0, c, 1), "");
    // Calibrating twice with the same image keeps the same RasterImg, so the texture is not
    // rebuilt.
    EXPECT_EQ(d.getImage(), &image);
    RasterImg* shared = d.getRasterImg();
    ASSERT_EQ(calibrate(0, c, 1), "");
    EXPECT_EQ(d.getRasterImg(), shared);

    // Cut short before the image: nothing changes, not even the calibration.
    Calibration other = c;
    // The record carries a different model point but then a single byte where the 4-byte image
    // identifier belongs.
    other.modelX = 99;
    BatchBuilder cut;
    cut.update(id(0));
    other.write(cut);
    cut.byte(0);
    // The short record fails as a whole: modelX stays at the earlier calibration's 0 and the image
    // is kept.
    EXPECT_NE(run(cut, 1), "");
    EXPECT_EQ(d.getCalibration().modelX, 0);
    EXPECT_EQ(d.getImage(), &image);

    // Image identifier 0 removes the image.
    ASSERT_EQ(calibrate(0, c, 0), "");
    EXPECT_EQ(d.getImage(), nullptr);
}

TEST_F(ImageDisplays, NamedImagesAreSharedAndFilesReadOnce)
{
    // The name includes d_base so each run files its own entry in ImageManager.
    const std::string name = "named-plan-" + std::to_string(d_base);
    // After add, our unref leaves only the references ImageManager took, so the display's image is
    // the filed one.
    auto* filed = new Image;
    ASSERT_TRUE(filed->allocate(8, 4, 24));
    ImageManager::add(name, filed);
    filed->unref();
    // A 6 x 3 bitmap written to the test's temporary directory; the scope drops the in-memory copy
    // so only the file can supply that size.
    const std::string file = testing::TempDir() + "plan-" + std::to_string(d_base) + ".bmp";
    {
        Image onDisk;
        ASSERT_TRUE(onDisk.allocate(6, 3, 24));
        ASSERT_TRUE(onDisk.save(file));
    }
    BatchBuilder b;
    b.create(kFileImageKey, id(0)).create(kFileImageKey, id(1));
    ASSERT_EQ(run(b, 2), "");
    auto& one = object<FileModelImageDisplay>(0);
    auto& two = object<FileModelImageDisplay>(1);
    // Sends a default calibration and the name as UTF-16, widening each char, which holds for the
    // ASCII names used here.
    auto send = [&](std::uint32_t n, const std::string& s) {
        BatchBuilder u;
        u.update(id(n));
        Calibration().write(u);
        u.utf16(std::u16string(s.begin(), s.end()));
        return run(u, 1);
    };

    ASSERT_EQ(send(0, name), "");
    ASSERT_EQ(send(1, name), "");
    EXPECT_EQ(one.getImage(), filed);
    // Two displays naming the same image share one RasterImg.
    EXPECT_EQ(one.getRasterImg(), two.getRasterImg());

    // A file is read for the first name and kept while the name stays.
    ASSERT_EQ(send(0, file), "");
    IImage* read = one.getImage();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getSize(), (std::pair<std::uint32_t, std::uint32_t>{6, 3}));
    // Sending the same file name again keeps the image read the first time.
    ASSERT_EQ(send(0, file), "");
    EXPECT_EQ(one.getImage(), read);
    // Filed under the file's name, the filed image wins.
    auto* over = new Image;
    ASSERT_TRUE(over->allocate(2, 2, 24));
    // Filing an image under the file's path makes that name resolve to the filed image instead of
    // the file on disk.
    ImageManager::add(file, over);
    over->unref();
    ASSERT_EQ(send(0, file), "");
    EXPECT_EQ(one.getImage(), over);

    // A name that gives nothing shows nothing; so does no name.
    ASSERT_EQ(send(1, "/nonexistent/plan.png"), "");
    EXPECT_EQ(two.getImage(), nullptr);
    ASSERT_EQ(send(0, ""), "");
    EXPECT_EQ(one.getImage(), nullptr);
    // An empty name also clears the stored file name, not only the image.
    EXPECT_FALSE(one.getFile().has_value());

    // A name with an unpaired surrogate is refused whole.
    BatchBuilder bad;
    bad.update(id(1));
    Calibration moved;
    moved.modelX = 7;
    moved.write(bad);
    // A lone high surrogate cannot be turned into a name, so the whole record is refused and
    // modelX 7 is never applied.
    bad.utf16(u"plan\xD800.png");
    EXPECT_NE(run(bad, 1), "");
    EXPECT_EQ(two.getCalibration().modelX, 0);
    // Removes both names and the temporary file so later tests start clean.
    ImageManager::removeName(name);
    ImageManager::removeName(file);
    std::remove(file.c_str());
}

TEST_F(ImageDisplays, FloorFollowsItsImageDisplay)
{
    BatchBuilder b;
    // A floor and a buffer image display; the floor's only record field is the identifier of its
    // image display.
    b.create(kFloorKey, id(0)).create(kBufferImageKey, id(1));
    ASSERT_EQ(run(b, 2), "");
    makeImage(2);
    auto& floor = object<FloorDisplay>(0);
    EXPECT_FALSE(floor.isVisible());
    EXPECT_FALSE(floor.getBounds().isValid());

    Calibration c;
    // 50 over the default 100-pixel reference gives 0.5 units a pixel, so the 40 x 20 image spans
    // 20 x 10.
    c.refDistance = 50;  // half a unit a pixel: 20 x 10
    ASSERT_EQ(calibrate(1, c, 2), "");
    BatchBuilder set;
    set.update(id(0)).u32(id(1));
    ASSERT_EQ(run(set, 1), "");
    EXPECT_TRUE(floor.isVisible());
    EXPECT_EQ(floor.getBounds(), BoundingBox3<double>(0, 0, 0, 20, 10, 0));

    // A new calibration reaches the floor's listeners (a scene culling it).
    Recorder rec;
    floor.addListener(&rec);
    // Moving the model point to x = 100 shifts the floor's bounds by 100, and the floor passes the
    // image display's change to its own listeners.
    c.modelX = 100;
    ASSERT_EQ(calibrate(1, c, 2), "");
    EXPECT_FALSE(rec.masks.empty());
    EXPECT_EQ(floor.getBounds(), BoundingBox3<double>(100, 0, 0, 120, 10, 0));
    // Hidden image, hidden floor without bounds.
    c.visible = false;
    ASSERT_EQ(calibrate(1, c, 2), "");
    EXPECT_FALSE(floor.isVisible());
    EXPECT_FALSE(floor.getBounds().isValid());
    floor.removeListener(&rec);

    // The floor holds the image display after its identifier goes.
    auto* image = &object<ModelImageDisplay>(1);
    // Our extra reference keeps the display alive; after deleteObject the count of 2 is ours plus
    // the floor's.
    image->ref();
    NativeManager::deleteObject(id(1));
    EXPECT_EQ(image->refCount(), 2);
    BatchBuilder clear;
    clear.update(id(0)).u32(0);
    // Clearing the floor's image releases its reference and its listener on the display, leaving
    // only ours.
    ASSERT_EQ(run(clear, 1), "");
    EXPECT_EQ(floor.getImage(), nullptr);
    EXPECT_EQ(image->refCount(), 1);
    EXPECT_TRUE(image->listeners().empty());
    image->unref();
}

TEST_F(ImageDisplays, PointAnnouncesEveryChangeAndNothingElse)
{
    BatchBuilder b;
    b.create(kPointKey, id(0));
    ASSERT_EQ(run(b, 1), "");
    auto& point = object<PointDisplay>(0);
    Recorder rec;
    point.addListener(&rec);
    struct Step {
        const char* name;
        bool visible;
        std::array<double, 3> at;
        std::array<float, 4> rgba;
        float size;
        std::size_t notices;
    };
    // One notice for any change, including a hidden point that moves, and none when every field
    // repeats the last.
    const Step steps[] = {
        {"first", true, {1, 2, 3}, {1, 0, 0, 1}, 5, 1},
        {"the same again", true, {1, 2, 3}, {1, 0, 0, 1}, 5, 0},
        {"moved", true, {4, 2, 3}, {1, 0, 0, 1}, 5, 1},
        {"recoloured", true, {4, 2, 3}, {0, 1, 0, 1}, 5, 1},
        {"resized", true, {4, 2, 3}, {0, 1, 0, 1}, 7, 1},
        {"hidden and moved", false, {5, 5, 5}, {0, 1, 0, 1}, 7, 1},
        {"hidden, the same", false, {5, 5, 5}, {0, 1, 0, 1}, 7, 0},
    };
    for (const Step& s : steps) {
        rec.masks.clear();
        BatchBuilder u;
        // Point record: visibility byte, three doubles for the position, four floats of colour,
        // one float of size.
        u.update(id(0)).byte(s.visible ? 1 : 0).f64s({s.at[0], s.at[1], s.at[2]});
        f32s(u, {s.rgba[0], s.rgba[1], s.rgba[2], s.rgba[3]});
        f32(u, s.size);
        ASSERT_EQ(run(u, 1), "") << s.name;
        // Each notice carries all bits set, 0xFFFFFFFF.
        EXPECT_EQ(rec.masks, std::vector<std::uint32_t>(s.notices, 0xFFFFFFFFu)) << s.name;
        EXPECT_EQ(point.isVisible(), s.visible) << s.name;
        // Bounds are a zero-size box at the position, hidden or not, unlike the floor, which has
        // none when hidden.
        EXPECT_EQ(point.getBounds(), BoundingBox3<double>(s.at[0], s.at[1], s.at[2], s.at[0], s.at[1], s.at[2]))
            << s.name;
    }
    // Cut short: nothing changes.
    BatchBuilder cut;
    // Cut after the position: refused, and position 5 and hidden stay from the last full record.
    cut.update(id(0)).byte(1).f64s({9, 9, 9});
    EXPECT_NE(run(cut, 1), "");
    EXPECT_EQ(point.position()[0], 5);
    EXPECT_FALSE(point.isVisible());
    point.removeListener(&rec);
}

}  // namespace
