/*
 * Exercises the shared image registry through its static calls. Several images may be filed under
 * one name and getImage returns the first; each filed image holds one registry reference and at
 * most one name. When asked to, getImage loads a file for a name that is not filed. The same
 * registry is then driven through the command stream, where Image objects are created and deleted
 * by id and static manager calls 0 to 3 file, remove by image, remove by name and find by name.
 * Each find answers with an id, or 0, in the first four output bytes.
 */
#include "ImageFiles.h"
#include "bridge/BatchBuilder.h"

#include "bridge/NativeManager.h"
#include "scene3d/image/ImageManager.h"
#include "scene3d/java/nbImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts its own destruction.
class CountedImage : public Image {
public:
    // The counter must outlive the image.
    explicit CountedImage(int* destroyed) : d_destroyed(destroyed) {}
    ~CountedImage() override { ++*d_destroyed; }
    int* d_destroyed;
};

TEST(ImageManager, FirstImageUnderANameWins)
{
    int destroyed = 0;
    auto* a = new CountedImage(&destroyed);
    auto* b = new CountedImage(&destroyed);
    // The name is not filed and loading is not allowed, so the result is nullptr.
    EXPECT_EQ(ImageManager::getImage("first-wins", false), nullptr);

    ImageManager::add("first-wins", a);
    ImageManager::add("first-wins", b);
    // An image already filed under this name is not added a second time.
    ImageManager::add("first-wins", a);  // already there: stays first, no second entry
    EXPECT_EQ(ImageManager::instance().images().objects("first-wins"), (std::vector<IImage*>{a, b}));
    IImage* found = ImageManager::getImage("first-wins", false);
    EXPECT_EQ(found, a);
    // A count of 3: the creator's reference, the registry's, and the one getImage hands out, which
    // the caller must release.
    EXPECT_EQ(a->refCount(), 3);  // ours, the registry's, the finder's
    found->unref();

    // Removing `a` drops the registry's reference and makes `b` first. Removing it a second time
    // changes nothing.
    ImageManager::remove(a);
    EXPECT_EQ(ImageManager::instance().images().first("first-wins"), b);
    EXPECT_EQ(a->refCount(), 1);
    ImageManager::remove(a);  // not filed any more: nothing
    EXPECT_EQ(a->refCount(), 1);

    // removeName drops every image under the name along with their registry references.
    ImageManager::removeName("first-wins");
    EXPECT_EQ(ImageManager::getImage("first-wins", false), nullptr);
    EXPECT_EQ(b->refCount(), 1);
    a->unref();
    b->unref();
    // Both images are destroyed only once their creators release them.
    EXPECT_EQ(destroyed, 2);
}

TEST(ImageManager, TheRegistryKeepsItsImagesAlive)
{
    int destroyed = 0;
    auto* image = new CountedImage(&destroyed);
    ImageManager::add("kept", image);
    // After this the registry's reference alone keeps the image alive, until removeName destroys
    // it.
    image->unref();  // the creator lets go
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(ImageManager::instance().images().first("kept"), image);
    ImageManager::removeName("kept");
    EXPECT_EQ(destroyed, 1);
}

TEST(ImageManager, AnImageHasOneName)
{
    auto* image = new Image();
    ImageManager::add("old-name", image);
    // Filing under a new name moves the image. The count of 2 shows it still holds one registry
    // reference, not two.
    ImageManager::add("new-name", image);
    EXPECT_EQ(ImageManager::instance().images().first("old-name"), nullptr);
    EXPECT_EQ(ImageManager::instance().images().first("new-name"), image);
    ASSERT_NE(ImageManager::instance().images().nameOf(image), nullptr);
    EXPECT_EQ(*ImageManager::instance().images().nameOf(image), "new-name");
    EXPECT_EQ(image->refCount(), 2);
    ImageManager::remove(image);
    EXPECT_EQ(image->refCount(), 1);
    image->unref();
    // A null image is not filed.
    ImageManager::add("null", nullptr);
    EXPECT_EQ(ImageManager::instance().images().first("null"), nullptr);
}

TEST(ImageManager, GetImageLoadsUnfiledNamesFromFiles)
{
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir.file("plan.png");
    {
        Image source;
        ASSERT_TRUE(source.allocate(3, 2, 24));
        fillPattern(source);
        ASSERT_TRUE(source.save(path));
    }
    EXPECT_EQ(ImageManager::getImage(path, false), nullptr);
    IImage* loaded = ImageManager::getImage(path, true);
    ASSERT_NE(loaded, nullptr);
    // A count of 1 means the image is held by the caller only and was not filed under its path.
    EXPECT_EQ(loaded->refCount(), 1);  // the caller's only: not filed
    EXPECT_EQ(loaded->getSize(), std::make_pair(3u, 2u));
    EXPECT_EQ(pixelAt(*loaded, 2, 1), patternColour(2, 1));
    EXPECT_EQ(ImageManager::instance().images().first(path), nullptr);

    // A filed image of that name is preferred to the file.
    auto* filed = new Image();
    ImageManager::add(path, filed);
    IImage* found = ImageManager::getImage(path, true);
    EXPECT_EQ(found, filed);
    found->unref();
    ImageManager::remove(filed);
    filed->unref();
    loaded->unref();

    EXPECT_EQ(ImageManager::getImage(dir.file("missing.png"), true), nullptr);
    // A missing file and an empty path both give nullptr.
    EXPECT_EQ(ImageManager::getImage("", true), nullptr);
}

// The Java classes through the command stream.
class ImageCommands : public ::testing::Test {
protected:
    // Class keys registered below for the Image, ImageManager and BoundsCalculator classes.
    enum Key : std::uint32_t { kImage = 301, kManager = 302, kCalc = 303 };

    static void SetUpTestSuite()
    {
        NativeManager::registerClassKey(kImage, "morvane.scene3d.nativebuffered.Image");
        NativeManager::registerClassKey(kManager, "morvane.scene3d.nativebuffered.ImageManager");
        NativeManager::registerClassKey(kCalc, "morvane.scene3d.nativebuffered.BoundsCalculator");
    }

    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    void SetUp() override
    {
        // Each test gets 1000 fresh ids, starting at 50000, so objects left filed by earlier tests
        // never share an id.
        static std::uint32_t next = 50000;
        d_base = next;
        next += 1000;
    }

    // Runs a whole batch; "" on success, else the error.
    std::string run(const BatchBuilder& b, int count)
    {
        // The output is filled with 0xEE so that bytes a call does not write keep that value.
        d_out.assign(64, 0xEE);
        return runBatch(b, count, d_out);
    }
    std::uint32_t outU32(std::size_t at) const
    {
        std::uint32_t v;
        std::memcpy(&v, d_out.data() + at, 4);
        return v;
    }
    nbImage* image(std::uint32_t n) const
    {
        return TransferStream::castObject<nbImage>(NativeManager::lookupObject(id(n)));
    }
    std::uint32_t find(const std::u16string& name)
    {
        BatchBuilder b;
        // Static call 3 looks up the UTF-16 name and writes the found id, or 0, into the first
        // four output bytes.
        b.callStatic(kManager, 3).utf16(name);
        EXPECT_EQ(run(b, 1), "");
        return outU32(0);
    }

    std::uint32_t d_base = 0;
    std::vector<std::uint8_t> d_out;
};

TEST_F(ImageCommands, CreatedEmptyThenLayoutGivesPitchAndChannelBytes)
{
    BatchBuilder b;
    b.create(kImage, id(1));
    // An update with no fields is accepted.
    b.update(id(1));  // empty record
    b.call(kImage, id(1), 0);
    ASSERT_EQ(run(b, 3), "");
    ASSERT_NE(image(1), nullptr);
    EXPECT_EQ(image(1)->getSize(), std::make_pair(0u, 0u));
    EXPECT_EQ(outU32(0), 0u);
    // Byte 7 keeps 0xEE, so the call writes exactly seven bytes.
    EXPECT_EQ((std::vector<int>{d_out[4], d_out[5], d_out[6], d_out[7]}), (std::vector<int>{2, 1, 0, 0xEE}));

    ASSERT_TRUE(image(1)->allocate(5, 3, 24));
    BatchBuilder again;
    again.call(kImage, id(1), 0);
    ASSERT_EQ(run(again, 1), "");
    // 5 pixels × 3 bytes = 15 bytes per row, rounded up to a multiple of 4.
    EXPECT_EQ(outU32(0), 16u);  // 15 bytes padded to 4

    BatchBuilder del;
    del.del(id(1));
    ASSERT_EQ(run(del, 1), "");
    EXPECT_EQ(NativeManager::lookupObject(id(1)), nullptr);
}

TEST_F(ImageCommands, SourceNameFromTheStream)
{
    BatchBuilder b;
    b.create(kImage, id(1));
    // The UTF-16 name is stored as UTF-8.
    b.call(kImage, id(1), 1).utf16(u"Grundri\u00df.png");
    ASSERT_EQ(run(b, 2), "");
    EXPECT_EQ(image(1)->sourceName(), "Grundri\xc3\x9f.png");

    BatchBuilder none;
    // A length word of 0 stands for a null string and leaves the source name empty.
    none.call(kImage, id(1), 1).u32(0);
    ASSERT_EQ(run(none, 1), "");
    EXPECT_EQ(image(1)->sourceName(), "");
}

TEST_F(ImageCommands, ImageMethodsOnAnotherClassAreRefused)
{
    BatchBuilder b;
    b.create(kCalc, id(1));
    ASSERT_EQ(run(b, 1), "");
    BatchBuilder call;
    call.call(kImage, id(1), 0);
    const std::string error = run(call, 1);
    // Using an Image method on a BoundsCalculator id fails with an error naming the mismatch.
    EXPECT_NE(error.find("is not an Image"), std::string::npos) << error;
}

TEST_F(ImageCommands, ManagerStaticsFileFindAndForget)
{
    BatchBuilder b;
    b.create(kImage, id(1)).create(kImage, id(2)).create(kCalc, id(3));
    b.callStatic(kManager, 0).utf16(u"floor").u32(id(1));
    b.callStatic(kManager, 0).utf16(u"floor").u32(id(2));
    // The BoundsCalculator id is not an image, so this filing is ignored.
    b.callStatic(kManager, 0).utf16(u"floor").u32(id(3));  // no image: nothing
    b.callStatic(kManager, 0).u32(0).u32(id(2));           // no name: filed under ""
    ASSERT_EQ(run(b, 7), "");
    // Filing id 2 under "" moved it out of "floor".
    EXPECT_EQ(ImageManager::instance().images().objects("floor"), (std::vector<IImage*>{image(1)}));
    EXPECT_EQ(find(u"floor"), id(1));
    EXPECT_EQ(find(u"nothing here"), 0u);

    BatchBuilder rm;
    rm.callStatic(kManager, 1).u32(id(1));
    ASSERT_EQ(run(rm, 1), "");
    EXPECT_EQ(find(u"floor"), 0u);

    // Static 3 with the null string looks up "".
    BatchBuilder empty;
    empty.callStatic(kManager, 3).u32(0);
    ASSERT_EQ(run(empty, 1), "");
    // The null string finds the image filed under "".
    EXPECT_EQ(outU32(0), id(2));
    BatchBuilder rmName;
    rmName.callStatic(kManager, 2).u32(0);
    ASSERT_EQ(run(rmName, 1), "");
    EXPECT_EQ(ImageManager::instance().images().first(""), nullptr);
}

TEST_F(ImageCommands, DeletedIdentifierLeavesTheFiledImageWithoutOne)
{
    BatchBuilder b;
    b.create(kImage, id(1));
    b.callStatic(kManager, 0).utf16(u"orphan").u32(id(1));
    // Deleting the id leaves the filed image alive but without an id, so a find answers 0.
    b.del(id(1));
    ASSERT_EQ(run(b, 3), "");
    IImage* kept = ImageManager::getImage("orphan", false);
    ASSERT_NE(kept, nullptr);  // still alive, held by the registry
    EXPECT_EQ(find(u"orphan"), 0u);
    kept->unref();
    BatchBuilder rm;
    // Removing by name drops the registry's last reference.
    rm.callStatic(kManager, 2).utf16(u"orphan");
    ASSERT_EQ(run(rm, 1), "");
    EXPECT_EQ(ImageManager::getImage("orphan", false), nullptr);
}

}  // namespace
