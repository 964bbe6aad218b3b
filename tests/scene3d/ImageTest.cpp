/*
 * Tests Image, a pixel holder over FreeImage bitmaps. They cover how bit depth or FreeImage type
 * sets format, component type, component count, alpha and pitch, and when allocate, wrapPixels and
 * setBitmap replace the pixels or refuse to. They also cover loading and saving files, rescaling,
 * and the halved level images with their optional cache. Shared helpers (TempDir, fillPattern,
 * patternColour, pixelAt, setPixel, fileBytes, writeFile) build and read the test pixels, with
 * rows counted from the first scanline in memory. Every image handed out by clone, rescaled or
 * levelImage carries a reference that the caller drops with unref.
 */
#include "ImageFiles.h"

#include "scene3d/image/Image.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class ImageFiles : public ::testing::Test {
protected:
    // Each test of this fixture fails at once if the temporary directory is not usable, before any
    // path is built inside it.
    void SetUp() override { ASSERT_TRUE(d_dir.ok()); }

    // A w x h 24-bit image filled with patternColour.
    static void makePattern(Image& image, std::uint32_t w, std::uint32_t h)
    {
        ASSERT_TRUE(image.allocate(w, h, 24));
        fillPattern(image);
    }

    // Temporary directory for each test; file(name) gives the path of every file the tests write
    // or read.
    TempDir d_dir;
};

// Allocates 5 x 3 at each accepted depth and checks how each depth is reported: 1, 4 and 8 bits
// are colour-index with a 3-component palette and alpha reported, 16 bits fits no known format,
// and 24 and 32 bits are byte BGR and BGRA.
TEST(ImageFormat, ByDepthOfAnAllocatedBitmap)
{
    // The pitch column, worked out: 5 pixels at 1 bit is 1 byte and at 4 bits is 3 bytes, and both
    // round to 4; 8 bits gives 5 -> 8, 16 bits gives 10 -> 12, 24 bits gives 15 -> 16, and 32 bits
    // is exactly 20.
    struct Case {
        std::uint32_t bpp, format, type, components, pitch;
        bool alpha;
    };
    // Pitch of a 5-pixel row rounded up to 4 bytes.
    const Case cases[] = {
        {1, IImage::kColorIndex, IImage::kIndexByte, 3, 4, true},
        {4, IImage::kColorIndex, IImage::kIndexByte, 3, 4, true},
        {8, IImage::kColorIndex, IImage::kIndexByte, 3, 8, true},
        {16, IImage::kFormatOther, IImage::kTypeNone, 0, 12, false},
        {24, IImage::kBGR, IImage::kUnsignedByte, 3, 16, false},
        {32, IImage::kBGRA, IImage::kUnsignedByte, 4, 20, true},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(image.allocate(5, 3, c.bpp)) << c.bpp;
        EXPECT_EQ(image.getBitsPerPixel(), c.bpp);
        EXPECT_EQ(image.getFormat(), c.format) << c.bpp;
        EXPECT_EQ(image.getComponentType(), c.type) << c.bpp;
        EXPECT_EQ(image.getComponents(), c.components) << c.bpp;
        EXPECT_EQ(image.hasAlpha(), c.alpha) << c.bpp;
        EXPECT_EQ(image.getPitch(), c.pitch) << c.bpp;
        EXPECT_EQ(image.getSize(), std::make_pair(5u, 3u));
        // Alignment is 4 at every depth, which matches the rounding seen in the pitches.
        EXPECT_EQ(image.getAlignment(), 4u);
        EXPECT_NE(image.getBits(), nullptr);
    }
}

// Bitmaps of FreeImage's wider types are given to setBitmap. Scalar types come out single-channel
// with a matching component type, complex numbers have no component type and zero components, and
// 16-bit or float colour types come out RGB or RGBA.
TEST(ImageFormat, ByImageType)
{
    struct Case {
        FREE_IMAGE_TYPE type;
        std::uint32_t format, componentType, components;
        bool alpha;
    };
    const Case cases[] = {
        {FIT_UINT16, IImage::kSingleChannel, IImage::kUnsignedShort, 1, false},
        {FIT_INT16, IImage::kSingleChannel, IImage::kShort, 1, false},
        {FIT_UINT32, IImage::kSingleChannel, IImage::kUnsignedInt, 1, false},
        {FIT_INT32, IImage::kSingleChannel, IImage::kInt, 1, false},
        {FIT_FLOAT, IImage::kSingleChannel, IImage::kFloat, 1, false},
        {FIT_DOUBLE, IImage::kSingleChannel, IImage::kDouble, 1, false},
        {FIT_COMPLEX, IImage::kSingleChannel, IImage::kTypeNone, 0, false},
        {FIT_RGB16, IImage::kRGB, IImage::kUnsignedShort, 3, false},
        {FIT_RGBF, IImage::kRGB, IImage::kFloat, 3, false},
        {FIT_RGBA16, IImage::kRGBA, IImage::kUnsignedShort, 4, true},
        {FIT_RGBAF, IImage::kRGBA, IImage::kFloat, 4, true},
    };
    for (const Case& c : cases) {
        Image image;
        image.setBitmap(FreeImage_AllocateT(c.type, 3, 2));
        // Non-null bits show that the image now holds the bitmap it was given.
        ASSERT_NE(image.getBits(), nullptr) << c.type;
        EXPECT_EQ(image.getFormat(), c.format) << c.type;
        EXPECT_EQ(image.getComponentType(), c.componentType) << c.type;
        EXPECT_EQ(image.getComponents(), c.components) << c.type;
        EXPECT_EQ(image.hasAlpha(), c.alpha) << c.type;
    }
}

TEST(ImageFormat, WideColourTypesHoldRedFirst)
{
    // Why 16-bit and float colour images report RGB(A) and not BGR(A): their
    // pixels start with red on every host.
    Image image;
    image.setBitmap(FreeImage_AllocateT(FIT_RGB16, 2, 1));
    // The pixel is written through FreeImage's own FIRGB16 struct and read back as raw words, so
    // the test sees the real memory order behind the RGB format.
    auto* px = reinterpret_cast<FIRGB16*>(FreeImage_GetScanLine(image.bitmap(), 0));
    px[0].red = 0xFFFF;
    px[0].green = 0x8000;
    px[0].blue = 0x0001;
    std::uint16_t words[3];
    std::memcpy(words, image.getBits(), sizeof words);
    EXPECT_EQ(image.getFormat(), IImage::kRGB);
    EXPECT_EQ(words[0], 0xFFFF);
    EXPECT_EQ(words[1], 0x8000);
    EXPECT_EQ(words[2], 0x0001);
}

// Colour-index bitmaps of 1, 4 and 8 bits that have a two-entry transparency table count four
// components, and the palette's alpha list covers all 2^bpp entries.
TEST(ImageFormat, ColourIndexWithTransparencyHasFourComponents)
{
    for (std::uint32_t bpp : {1u, 4u, 8u}) {
        Image image;
        FIBITMAP* dib = FreeImage_Allocate(4, 4, static_cast<int>(bpp));
        BYTE alpha[2] = {0, 255};
        FreeImage_SetTransparencyTable(dib, alpha, 2);
        image.setBitmap(dib);
        EXPECT_EQ(image.getComponents(), 4u) << bpp;
        ASSERT_NE(image.getPalette(), nullptr);
        const IImage::Palette& p = *image.getPalette();
        // Palette size per depth: 2, 16 or 256 entries.
        const std::size_t n = std::size_t(1) << bpp;
        ASSERT_EQ(p.d_red.size(), n);
        ASSERT_EQ(p.d_alpha.size(), n);
        // Alpha bytes 0 and 255 are scaled to 0.0 and 1.0.
        EXPECT_EQ(p.d_alpha[0], 0.0f);
        EXPECT_EQ(p.d_alpha[1], 1.0f);
        EXPECT_EQ(p.d_alpha[n - 1], 1.0f);  // past the table: opaque
    }
}

// An 8-bit allocate gives a 256-entry palette with an empty alpha list because no transparency
// table was set. Allocating again at 24 bits drops the palette.
TEST(ImageFormat, PaletteOfAnAllocatedColourIndexImage)
{
    Image image;
    ASSERT_TRUE(image.allocate(2, 2, 8));
    const IImage::Palette* p = image.getPalette();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->d_red.size(), 256u);
    ASSERT_EQ(p->d_green.size(), 256u);
    ASSERT_EQ(p->d_blue.size(), 256u);
    EXPECT_TRUE(p->d_alpha.empty());
    EXPECT_FLOAT_EQ(p->d_red[51], 51 / 255.0f);  // a new 8-bit bitmap has a grey ramp
    EXPECT_FLOAT_EQ(p->d_blue[255], 1.0f);

    ASSERT_TRUE(image.allocate(2, 2, 24));
    EXPECT_EQ(image.getPalette(), nullptr);
}

// An image with no bitmap reports zero sizes and the 'other' format, and it returns no rescaled
// copy and no level beyond 0.
TEST(Image, EmptyImage)
{
    Image image;
    EXPECT_EQ(image.getBits(), nullptr);
    EXPECT_EQ(image.getSize(), std::make_pair(0u, 0u));
    EXPECT_EQ(image.getPitch(), 0u);
    EXPECT_EQ(image.getBitsPerPixel(), 0u);
    EXPECT_EQ(image.getFormat(), IImage::kFormatOther);
    EXPECT_EQ(image.getComponents(), 0u);
    EXPECT_EQ(image.getPalette(), nullptr);
    EXPECT_FALSE(image.hasAlpha());
    EXPECT_EQ(image.rescaled(4, 4, 0), nullptr);
    EXPECT_EQ(image.levelImage(1), nullptr);
    EXPECT_EQ(image.lastLevel(), 0u);

    // Level 0 is the image itself with one more reference, so refCount goes from 1 to 2 and the
    // caller must unref it.
    Image* self = image.levelImage(0);
    EXPECT_EQ(self, &image);
    EXPECT_EQ(image.refCount(), 2);
    self->unref();

    // Cloning an empty image still gives a separate, empty image that the caller owns.
    Image* copy = image.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getBits(), nullptr);
    copy->unref();
}

TEST(Image, AllocateRefusesBadSizesAndKeepsTheBitmap)
{
    Image image;
    ASSERT_TRUE(image.allocate(3, 2, 24));
    const std::uint8_t* bits = image.getBits();
    // Zero sizes, sizes of 2^31 and above, and depths outside 1, 4, 8, 16, 24 and 32 (48 and 64
    // included) are refused. Each refusal must leave the 3 x 2 24-bit bitmap in place, which the
    // pointer check confirms.
    const std::uint32_t bad[][3] = {{0, 5, 24},
                                    {5, 0, 24},
                                    {0x80000000u, 1, 24},
                                    {1, 0x80000000u, 24},
                                    {0xFFFFFFFFu, 1, 24},
                                    {4, 4, 0},
                                    {4, 4, 2},
                                    {4, 4, 7},
                                    {4, 4, 48},
                                    {4, 4, 64}};
    for (const auto& b : bad) {
        EXPECT_FALSE(image.allocate(b[0], b[1], b[2])) << b[0] << " x " << b[1] << " x " << b[2];
        EXPECT_EQ(image.getSize(), std::make_pair(3u, 2u));
        EXPECT_EQ(image.getBitsPerPixel(), 24u);
        EXPECT_EQ(image.getBits(), bits);
    }
}

TEST(Image, AllocateKeepsAnUnchangedBitmapButCountsAsAChange)
{
    Image image;
    ASSERT_TRUE(image.allocate(6, 4, 24));
    fillPattern(image);
    const std::uint8_t* bits = image.getBits();
    const std::uint32_t stamp = image.stamp();

    // The same size and depth again reuse the bitmap, so the pointer and the pixels survive, yet
    // stamp still rises so that anything comparing stamps sees a change.
    ASSERT_TRUE(image.allocate(6, 4, 24));
    EXPECT_EQ(image.getBits(), bits);
    EXPECT_EQ(pixelAt(image, 5, 3), patternColour(5, 3));
    EXPECT_GT(image.stamp(), stamp);

    // A new depth makes a new bitmap: 6 pixels x 4 bytes = 24-byte pitch, already a multiple of 4.
    ASSERT_TRUE(image.allocate(6, 4, 32));
    EXPECT_EQ(image.getBitsPerPixel(), 32u);
    EXPECT_EQ(image.getPitch(), 24u);
    ASSERT_TRUE(image.allocate(9, 1, 32));
    EXPECT_EQ(image.getSize(), std::make_pair(9u, 1u));
}

// Counts its own end, so tests see when an image lets go of the pixels.
class CountedKeeper : public Image::PixelKeeper {
public:
    explicit CountedKeeper(int* ended) : d_ended(ended) {}
    // Each destruction adds one to the test's counter, so a test can check that the keeper ended
    // exactly once.
    ~CountedKeeper() override { ++*d_ended; }

private:
    // Points at a counter the test owns, which must outlive the keeper.
    int* d_ended;
};

// wrapPixels shows the caller's memory without copying it. The keeper passed with it lives while
// the image shows that memory and is destroyed once, when the image moves to other pixels or is
// itself destroyed.
TEST(Image, WrappedPixelsAreShownInPlaceUntilTheBitmapGoes)
{
    // 5 x 3 at 24 bits, rows 20 bytes apart (wider than the 16 needed).
    std::vector<std::uint8_t> memory(20 * 3, 0);
    int ended = 0;
    const struct {
        const char* name;
        // Three ways of replacing the wrapped pixels; each must end the keeper exactly once.
        std::function<void(Image&)> end;
    } ends[] = {
        {"allocated anew", [](Image& image) { ASSERT_TRUE(image.allocate(2, 2, 24)); }},
        {"wrapped anew",
         [](Image& image) {
             // Static so that the memory outlives the lambda. 2 pixels x 3 bytes = 6 bytes,
             // rounded to a pitch of 8, and two rows make 16 bytes.
             static std::uint8_t other[16];
             ASSERT_TRUE(image.wrapPixels(other, 8, 2, 2, 24, nullptr));
         }},
        {"given a bitmap", [](Image& image) { image.setBitmap(nullptr); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        // Reset for each case so that the checks count only this image's keeper.
        ended = 0;
        Image image;
        const std::uint32_t stamp = image.stamp();
        ASSERT_TRUE(image.wrapPixels(memory.data(), 20, 5, 3, 24, std::make_unique<CountedKeeper>(&ended)));
        // Wrapping counts as a change, so stamp rises.
        EXPECT_GT(image.stamp(), stamp);
        EXPECT_EQ(image.getBits(), memory.data());
        EXPECT_EQ(image.getPitch(), 20u);
        EXPECT_EQ(image.getSize(), std::make_pair(5u, 3u));
        EXPECT_EQ(image.getFormat(), IImage::kBGR);
        EXPECT_NE(image.pixelKeeper(), nullptr);

        // Written through the memory, read through the image, and back.
        memory[20 * 2 + 3 * 4 + FI_RGBA_RED] = 200;
        // Row 2 starts at byte 40 and pixel 4 sits 12 bytes into it, so the byte written above is
        // the red of (4, 2).
        EXPECT_EQ(pixelAt(image, 4, 2).r, 200);
        setPixel(image, 0, 1, Rgba{1, 2, 3, 255});
        // Row 1 starts at byte 20, so the green of (0, 1) lands at 20 + FI_RGBA_GREEN.
        EXPECT_EQ(memory[20 + FI_RGBA_GREEN], 2);

        // A clone and a rescaled copy own their pixels.
        Image* copy = image.clone();
        ASSERT_NE(copy, nullptr);
        // The clone has its own bits and no keeper, yet it carries the 200 that was written
        // through the memory.
        EXPECT_NE(copy->getBits(), memory.data());
        EXPECT_EQ(copy->pixelKeeper(), nullptr);
        EXPECT_EQ(pixelAt(*copy, 4, 2).r, 200);
        copy->unref();

        // Replacing the pixels by any route ends the keeper now, not when the image is destroyed.
        e.end(image);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(image.pixelKeeper(), nullptr);
    }
    {
        Image image;
        // ended still holds 1 from the last loop case; destroying this scoped image at the brace
        // adds the second.
        ASSERT_TRUE(image.wrapPixels(memory.data(), 20, 5, 3, 24, std::make_unique<CountedKeeper>(&ended)));
    }
    EXPECT_EQ(ended, 2);  // the image's end ends the keeper
}

// Each bad call must fail, destroy the keeper it was given (ended becomes 1), and leave the 3 x 2
// allocated image untouched.
TEST(Image, WrapRefusesBadPixelsAndKeepsTheImage)
{
    std::vector<std::uint8_t> memory(64, 0);
    Image image;
    ASSERT_TRUE(image.allocate(3, 2, 24));
    const std::uint8_t* bits = image.getBits();
    // A 5-pixel 24-bit row needs 15 bytes, so 16 is the smallest pitch accepted: 12 is too short
    // and 18 is not a multiple of 4.
    const struct {
        const char* name;
        std::uint8_t* bits;
        std::uint32_t pitch, width, height, bpp;
    } bad[] = {
        {"no memory", nullptr, 16, 5, 3, 24},
        {"zero width", memory.data(), 16, 0, 3, 24},
        {"zero height", memory.data(), 16, 5, 0, 24},
        {"short pitch", memory.data(), 12, 5, 3, 24},
        {"unaligned pitch", memory.data(), 18, 5, 3, 24},
        {"bad depth", memory.data(), 16, 5, 3, 7},
        {"huge width", memory.data(), 16, 0x80000000u, 1, 24},
    };
    for (const auto& b : bad) {
        int ended = 0;
        EXPECT_FALSE(
            image.wrapPixels(b.bits, b.pitch, b.width, b.height, b.bpp, std::make_unique<CountedKeeper>(&ended)))
            << b.name;
        EXPECT_EQ(ended, 1) << b.name;  // the keeper was not kept
        EXPECT_EQ(image.getBits(), bits) << b.name;
        EXPECT_EQ(image.getSize(), std::make_pair(3u, 2u)) << b.name;
    }
}

// pitchFor returns a 64-bit byte count: width x bpp bits, rounded up to whole bytes and then to a
// multiple of 4.
TEST(Image, PitchesAreCountedIn64Bits)
{
    EXPECT_EQ(Image::pitchFor(5, 24), 16u);
    EXPECT_EQ(Image::pitchFor(5, 1), 4u);
    EXPECT_EQ(Image::pitchFor(65536, 24), 196608u);
    // 0x7FFFFFFF x 3 bytes = 6442450941, rounded up to 6442450944, which does not fit in 32 bits.
    EXPECT_EQ(Image::pitchFor(0x7FFFFFFFu, 24), 6442450944u);
    // 0xFFFFFFFF x 4 bytes = 17179869180, already a multiple of 4.
    EXPECT_EQ(Image::pitchFor(0xFFFFFFFFu, 32), 17179869180u);
}

// Writes a 4 x 2 colour-index PNG (indices 0..3: red, green, blue, white;
// bottom row 0 1 2 3, top row 3 2 1 0), optionally with index 1 half and
// index 3 fully transparent.
void writePalettePng(const std::string& path, int bpp, bool transparent)
{
    FIBITMAP* dib = FreeImage_Allocate(4, 2, bpp);
    RGBQUAD* pal = FreeImage_GetPalette(dib);
    const int colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        pal[i].rgbRed = static_cast<BYTE>(colours[i][0]);
        pal[i].rgbGreen = static_cast<BYTE>(colours[i][1]);
        pal[i].rgbBlue = static_cast<BYTE>(colours[i][2]);
    }
    for (unsigned x = 0; x < 4; ++x) {
        BYTE index = static_cast<BYTE>(x);
        // Row 0 is the first scanline, which FreeImage stores as the bottom row of the picture.
        FreeImage_SetPixelIndex(dib, x, 0, &index);
        index = static_cast<BYTE>(3 - x);
        FreeImage_SetPixelIndex(dib, x, 1, &index);
    }
    if (transparent) {
        BYTE alpha[4] = {255, 128, 255, 0};
        // Entries 0 and 2 stay opaque, index 1 gets alpha 128 and index 3 gets alpha 0.
        FreeImage_SetTransparencyTable(dib, alpha, 4);
    }
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, dib, path.c_str(), 0));
    // The bitmap is freed once saved; the tests use only the file after this.
    FreeImage_Unload(dib);
}

// A transparent 8-bit PNG loads as 32-bit BGRA with no palette, and each pixel keeps the alpha of
// its index.
TEST_F(ImageFiles, PalettePngWithTransparencyIsHeldAsBGRA)
{
    const std::string path = d_dir.file("palette.png");
    writePalettePng(path, 8, true);
    Image image;
    ASSERT_TRUE(image.load(path));
    EXPECT_EQ(image.getBitsPerPixel(), 32u);
    EXPECT_EQ(image.getFormat(), IImage::kBGRA);
    EXPECT_EQ(image.getComponents(), 4u);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(image.getPalette(), nullptr);
    EXPECT_EQ(image.sourceName(), path);
    // The bytes of a pixel in memory: blue, green, red, alpha.
    const std::uint8_t* p = image.getBits() + 4;  // (1, 0): green, half transparent
    // At 4 bytes per pixel, bytes 4 to 7 are pixel (1, 0), index 1: blue 0, green 255, red 0,
    // alpha 128.
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0, 255, 0, 128}));
    // Row 0 holds indices 0 1 2 3 and row 1 holds 3 2 1 0, so opaque red and transparent white
    // meet at the corners.
    EXPECT_EQ(pixelAt(image, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(image, 3, 0), (Rgba{255, 255, 255, 0}));
    EXPECT_EQ(pixelAt(image, 0, 1), (Rgba{255, 255, 255, 0}));
    EXPECT_EQ(pixelAt(image, 3, 1), (Rgba{255, 0, 0, 255}));
}

// Loading expands colour-index files to 24 bits, or to 32 bits when a transparency table was
// written.
TEST_F(ImageFiles, ColourIndexFilesAreNormalised)
{
    struct Case {
        int bpp;
        bool transparent;
        std::uint32_t loadedBpp, format;
    };
    const Case cases[] = {
        {8, true, 32, IImage::kBGRA}, {8, false, 24, IImage::kBGR}, {4, true, 32, IImage::kBGRA},
        {4, false, 24, IImage::kBGR}, {1, false, 24, IImage::kBGR},
    };
    for (const Case& c : cases) {
        // Names such as p8t.png give each case its own file.
        const std::string path = d_dir.file("p" + std::to_string(c.bpp) + (c.transparent ? "t" : "") + ".png");
        writePalettePng(path, c.bpp, c.transparent);
        Image image;
        ASSERT_TRUE(image.load(path)) << path;
        EXPECT_EQ(image.getBitsPerPixel(), c.loadedBpp) << path;
        EXPECT_EQ(image.getFormat(), c.format) << path;
        // Index 1 of a 1-bit image is green as well.
        EXPECT_EQ(pixelAt(image, 1, 0), (Rgba{0, 255, 0, c.transparent ? 128 : 255})) << path;
    }
}

// Each lossless format must give back the exact 24-bit pattern. The odd 7-pixel width makes
// 21-byte rows that are padded to a 24-byte pitch.
TEST_F(ImageFiles, LosslessFormatsRoundTripEveryPixel)
{
    for (const char* ext : {"png", "bmp", "tga", "ppm"}) {
        const std::string path = d_dir.file(std::string("round.") + ext);
        Image image;
        makePattern(image, 7, 5);
        ASSERT_TRUE(image.save(path)) << ext;

        Image back;
        ASSERT_TRUE(back.load(path)) << ext;
        ASSERT_EQ(back.getSize(), std::make_pair(7u, 5u)) << ext;
        ASSERT_EQ(back.getBitsPerPixel(), 24u) << ext;
        // load records the path it read as sourceName.
        EXPECT_EQ(back.sourceName(), path);
        for (std::uint32_t y = 0; y < 5; ++y)
            for (std::uint32_t x = 0; x < 7; ++x)
                ASSERT_EQ(pixelAt(back, x, y), patternColour(x, y)) << ext << " at " << x << "," << y;
    }
}

// load picks the decoder from the file's bytes, not from its extension.
TEST_F(ImageFiles, LoadRecognisesTheContentBeforeTheName)
{
    Image image;
    makePattern(image, 3, 3);
    // PNG bytes under a JPEG name and under no extension at all.
    for (const char* name : {"really-a-png.jpg", "no-extension"}) {
        const std::string path = d_dir.file(name);
        // Saved through FreeImage directly, so PNG bytes are written whatever the name says.
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, image.bitmap(), path.c_str(), 0));
        Image back;
        ASSERT_TRUE(back.load(path)) << name;
        EXPECT_EQ(pixelAt(back, 2, 1), patternColour(2, 1)) << name;
    }
}

// save must write the same bytes as FreeImage's JPEG_QUALITYSUPERB setting.
TEST_F(ImageFiles, JpegIsWrittenAtTheHighestQuality)
{
    Image image;
    makePattern(image, 16, 16);
    const std::string ours = d_dir.file("ours.jpg");
    const std::string superb = d_dir.file("superb.jpg");
    const std::string standard = d_dir.file("standard.jpg");
    ASSERT_TRUE(image.save(ours));
    ASSERT_TRUE(FreeImage_Save(FIF_JPEG, image.bitmap(), superb.c_str(), JPEG_QUALITYSUPERB));
    ASSERT_TRUE(FreeImage_Save(FIF_JPEG, image.bitmap(), standard.c_str(), 0));
    ASSERT_NE(fileBytes(superb), fileBytes(standard));  // the comparison can tell them apart
    EXPECT_EQ(fileBytes(ours), fileBytes(superb));

    // Other names of the format, and a 32-bit image, which JPEG takes without its alpha.
    ASSERT_TRUE(image.save(d_dir.file("upper.JPEG")));
    Image rgba;
    ASSERT_TRUE(rgba.allocate(8, 8, 32));
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 8; ++x) setPixel(rgba, x, y, Rgba{200, 100, 50, 0});
    const std::string path = d_dir.file("rgba.jpg");
    ASSERT_TRUE(rgba.save(path));
    Image back;
    ASSERT_TRUE(back.load(path));
    // The image loads back at 24 bits, and the colour may drift by up to 3 levels from lossy
    // compression.
    EXPECT_EQ(back.getBitsPerPixel(), 24u);
    const Rgba c = pixelAt(back, 4, 4);
    EXPECT_NEAR(c.r, 200, 3);
    EXPECT_NEAR(c.g, 100, 3);
    EXPECT_NEAR(c.b, 50, 3);
}

// Each refused save must return false and leave no file behind.
TEST_F(ImageFiles, SaveRefusesNamesWithoutAWritableFormat)
{
    Image image;
    makePattern(image, 4, 4);
    const std::string names[] = {
        d_dir.file("picture.unknownext"),
        d_dir.file("no-extension"),
        d_dir.file("camera.nef"),  // a format that can only be read
        d_dir.file("missing/dir/picture.png"),
        std::string(),
        d_dir.file("cut.png") + std::string(1, '\0') + ".bmp",
    };
    for (const std::string& name : names) {
        EXPECT_FALSE(image.save(name)) << name;
        // c_str() stops at the embedded NUL, so for the last name this checks that cut.png was not
        // written.
        EXPECT_FALSE(std::filesystem::exists(name.c_str())) << name;
    }
    // An image without pixels has nothing to save.
    EXPECT_FALSE(Image().save(d_dir.file("empty.png")));
    // A pipe nobody reads from: opening it to write would wait for ever.
    ASSERT_EQ(mkfifo(d_dir.file("pipe.png").c_str(), 0600), 0);
    // save must fail rather than block on the unread pipe.
    EXPECT_FALSE(image.save(d_dir.file("pipe.png")));
}

// Every failed load must keep the earlier image as it was: its bits pointer, size, source name and
// pixels.
TEST_F(ImageFiles, LoadFailuresLeaveTheImageAsItWas)
{
    const std::string good = d_dir.file("good.png");
    {
        Image source;
        makePattern(source, 5, 4);
        ASSERT_TRUE(source.save(good));
    }
    const std::vector<char> png = fileBytes(good);
    writeFile(d_dir.file("garbage.png"), "this is not an image at all");
    writeFile(d_dir.file("garbage.xyz"), "this is not an image at all");
    writeFile(d_dir.file("empty.png"), "");
    // The first half of a valid PNG: a correct header with the data cut off.
    writeFile(d_dir.file("truncated.png"), std::string(png.begin(), png.begin() + png.size() / 2));
    // A directory that carries an image name.
    std::filesystem::create_directory(d_dir.file("folder.png"));
    // A pipe nobody writes to: opening it to read would wait for ever.
    ASSERT_EQ(mkfifo(d_dir.file("pipe.png").c_str(), 0600), 0);

    Image image;
    ASSERT_TRUE(image.load(good));
    const std::uint8_t* bits = image.getBits();
    const std::string names[] = {
        d_dir.file("missing.png"),
        d_dir.file("garbage.png"),
        d_dir.file("garbage.xyz"),
        d_dir.file("empty.png"),
        d_dir.file("truncated.png"),
        d_dir.file("folder.png"),
        d_dir.file("pipe.png"),
        std::string(),
        good + std::string(1, '\0') + "ignored",  // must not load good.png
    };
    for (const std::string& name : names) {
        EXPECT_FALSE(image.load(name)) << name;
        EXPECT_EQ(image.getBits(), bits) << name;
        EXPECT_EQ(image.getSize(), std::make_pair(5u, 4u)) << name;
        EXPECT_EQ(image.sourceName(), good) << name;
    }
    // The pixels themselves, not only the pointer, still hold the pattern after all the failed
    // loads.
    EXPECT_EQ(pixelAt(image, 4, 3), patternColour(4, 3));
}

// Filter codes 0 to 5 pick box, bicubic, bilinear, B-spline, Catmull-Rom and Lanczos3, and any
// other code falls back to box. Each result is compared byte for byte with FreeImage_Rescale using
// that filter.
TEST(ImageRescale, FilterCodesChooseFreeImageFilters)
{
    Image image;
    ASSERT_TRUE(image.allocate(9, 7, 24));
    fillPattern(image);
    image.setSourceName("source.png");
    const std::pair<std::uint32_t, FREE_IMAGE_FILTER> cases[] = {
        {0, FILTER_BOX},        {1, FILTER_BICUBIC},  {2, FILTER_BILINEAR}, {3, FILTER_BSPLINE},
        {4, FILTER_CATMULLROM}, {5, FILTER_LANCZOS3}, {6, FILTER_BOX},      {99, FILTER_BOX},
    };
    for (const auto& [code, filter] : cases) {
        Image* scaled = image.rescaled(5, 4, code);
        ASSERT_NE(scaled, nullptr) << code;
        EXPECT_EQ(scaled->getSize(), std::make_pair(5u, 4u));
        // The scaled copy keeps the source name.
        EXPECT_EQ(scaled->sourceName(), "source.png");
        FIBITMAP* expected = FreeImage_Rescale(image.bitmap(), 5, 4, filter);
        // The result is 4 rows high, so pitch x 4 bytes are compared.
        const std::size_t bytes = std::size_t(FreeImage_GetPitch(expected)) * 4;
        ASSERT_EQ(scaled->getPitch(), FreeImage_GetPitch(expected));
        EXPECT_EQ(std::memcmp(scaled->getBits(), FreeImage_GetBits(expected), bytes), 0) << "filter code " << code;
        FreeImage_Unload(expected);
        scaled->unref();
    }
}

TEST(ImageRescale, KeepsOrientationAndNormalises)
{
    // Left half red, right half blue, reduced to one pixel per half.
    Image image;
    ASSERT_TRUE(image.allocate(4, 2, 24));
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            setPixel(image, x, y, x < 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255});
    // A box filter halving 4 columns to 2 averages only pairs of the same colour, so the result
    // stays pure red then blue, which shows that left stays left.
    Image* half = image.rescaled(2, 1, 0);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(pixelAt(*half, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*half, 1, 0), (Rgba{0, 0, 255, 255}));
    half->unref();

    // A grey colour-index image comes back as 24 bits.
    Image grey;
    ASSERT_TRUE(grey.allocate(4, 4, 8));
    // Filter code 2 is bilinear; the 8-bit grey-ramp image comes back as 24 bits with no palette.
    Image* scaled = grey.rescaled(2, 2, 2);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->getBitsPerPixel(), 24u);
    EXPECT_EQ(scaled->getPalette(), nullptr);
    scaled->unref();

    // Zero sizes and a width of 2^31 give no image.
    EXPECT_EQ(image.rescaled(0, 3, 0), nullptr);
    EXPECT_EQ(image.rescaled(3, 0, 0), nullptr);
    EXPECT_EQ(image.rescaled(0x80000000u, 1, 0), nullptr);
}

// Each level halves width and height and stops at 1: 8 x 2, 4 x 1, 2 x 1, 1 x 1, so lastLevel is
// 3.
TEST(ImageLevels, SizesHalveDownToOnePixel)
{
    Image image;
    ASSERT_TRUE(image.allocate(8, 2, 24));
    EXPECT_EQ(image.lastLevel(), 3u);
    const std::pair<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> cases[] = {
        {0, {8, 2}}, {1, {4, 1}}, {2, {2, 1}}, {3, {1, 1}}, {4, {1, 1}}, {40, {1, 1}}, {0xFFFFFFFFu, {1, 1}}};
    // Levels past the last, even 0xFFFFFFFF, stay 1 x 1 both with and without the cache.
    for (bool cached : {false, true}) {
        image.setLevelCache(cached);
        for (const auto& [level, size] : cases) {
            Image* l = image.levelImage(level);
            ASSERT_NE(l, nullptr) << level;
            EXPECT_EQ(l->getSize(), size) << "level " << level << (cached ? " cached" : "");
            l->unref();
        }
    }
}

TEST(ImageLevels, EachLevelAveragesTheOneAbove)
{
    // Each level-1 pixel is the mean of a 2 x 2 block, with red[y][x] giving row y: (0 + 40 + 80 +
    // 40) / 4 = 40, then 100, (10 + 20 + 50 + 60) / 4 = 35 and (30 + 40 + 70 + 80) / 4 = 55.
    const int red[4][4] = {{0, 40, 100, 100}, {80, 40, 100, 100}, {10, 20, 30, 40}, {50, 60, 70, 80}};
    Image image;
    ASSERT_TRUE(image.allocate(4, 4, 24));
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) setPixel(image, x, y, Rgba{red[y][x], 0, 0, 255});
    for (bool cached : {false, true}) {
        image.setLevelCache(cached);
        Image* one = image.levelImage(1);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(pixelAt(*one, 0, 0).r, 40);
        EXPECT_EQ(pixelAt(*one, 1, 0).r, 100);
        EXPECT_EQ(pixelAt(*one, 0, 1).r, 35);
        EXPECT_EQ(pixelAt(*one, 1, 1).r, 55);
        // 57.5 can round either way, hence the 0.5 tolerance below.
        Image* two = image.levelImage(2);
        ASSERT_NE(two, nullptr);
        EXPECT_NEAR(pixelAt(*two, 0, 0).r, 57.5, 0.5);  // (40 + 100 + 35 + 55) / 4
        one->unref();
        two->unref();
    }
}

TEST(ImageLevels, TheCacheKeepsLevelsUntilOffOrChanged)
{
    Image image;
    ASSERT_TRUE(image.allocate(16, 16, 24));
    fillPattern(image);

    Image* self = image.levelImage(0);
    EXPECT_EQ(self, &image);
    self->unref();

    // Without a cache every call makes a new image.
    Image* a = image.levelImage(2);
    Image* b = image.levelImage(2);
    EXPECT_NE(a, b);
    // Without the cache, the caller holds the only reference.
    EXPECT_EQ(a->refCount(), 1);
    a->unref();
    b->unref();

    // With the cache on, repeated requests for a level return one shared image.
    image.setLevelCache(true);
    EXPECT_TRUE(image.hasLevelCache());
    Image* first = image.levelImage(2);
    Image* again = image.levelImage(2);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->refCount(), 3);  // the cache and two callers
    again->unref();

    // A change drops the cached levels; the cache stays on.
    ASSERT_TRUE(image.allocate(16, 16, 24));
    // The change released the cache's reference, leaving only the one held through first.
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_TRUE(image.hasLevelCache());
    Image* remade = image.levelImage(2);
    EXPECT_NE(remade, first);
    first->unref();

    image.setLevelCache(false);
    EXPECT_FALSE(image.hasLevelCache());
    // Turning the cache off drops its reference to remade as well.
    EXPECT_EQ(remade->refCount(), 1);
    remade->unref();
}

// clone copies the pixels into new memory along with the source name, so writing to the copy
// leaves the original pattern unchanged.
TEST(Image, CloneCopiesPixelsAndName)
{
    Image image;
    ASSERT_TRUE(image.allocate(5, 3, 24));
    fillPattern(image);
    image.setSourceName("name.png");
    Image* copy = image.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getBits(), image.getBits());
    EXPECT_EQ(copy->sourceName(), "name.png");
    EXPECT_EQ(pixelAt(*copy, 4, 2), patternColour(4, 2));
    setPixel(*copy, 4, 2, Rgba{1, 2, 3, 255});
    EXPECT_EQ(pixelAt(image, 4, 2), patternColour(4, 2));
    copy->unref();
}

}  // namespace
