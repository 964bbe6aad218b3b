// Render files and buffers: images larger than their window, written in the
// format the name gives, and nothing at all written when anything fails.
#include "PixelCheck.h"
#include "TestLayouts.h"
#include "XTestWindow.h"

#include "bridge/BatchBuilder.h"
#include "bridge/NativeManager.h"
#include "scene3d/java/nbRenderBuffer.h"
#include "scene3d/surface/RenderFile.h"
#include "scene3d/surface/RenderWindow.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder, a 512x512 backing window whose context the file renders
// through, and one pattern layout shared by the file and the reference renders.
class RenderFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(d_small.ok()) << "no X display";
        // The process id in the folder name keeps runs of the test that happen at the same time
        // apart.
        d_dir = fs::temp_directory_path() / ("vistrel-render-file-" + std::to_string(::getpid()));
        fs::create_directories(d_dir);
        d_backing = new RenderWindow;
        ASSERT_TRUE(d_backing->createWindowContext(d_small.native(), nullptr));
        // The backing size also sets the tile size for larger outputs: a 513-wide file needs a
        // second, one-pixel-wide tile column.
        d_backing->setSize(512, 512);
        d_layout = new PatternLayout;
        d_file = new RenderFile(d_backing);
        d_file->setSceneLayout(d_layout);
    }
    // Each pointer is checked because a failed ASSERT in SetUp returns early and leaves the later
    // ones null.
    void TearDown() override
    {
        if (d_file) d_file->unref();
        if (d_layout) d_layout->unref();
        if (d_backing) d_backing->unref();
        std::error_code error;
        // The error_code overload keeps a failed cleanup from throwing during teardown.
        fs::remove_all(d_dir, error);
    }

    // The whole picture rendered in one window of its size, read before the swap.
    Pixels reference(int width, int height)
    {
        XTestWindow window(static_cast<unsigned>(width), static_cast<unsigned>(height));
        Pixels picture;
        // Grab wraps the shared layout and fills picture while the whole window renders.
        auto* grab = new Grab(d_layout, &picture);
        auto* whole = new RenderWindow;
        EXPECT_TRUE(whole->createWindowContext(window.native(), nullptr));
        whole->setSize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        whole->setSceneLayout(grab);
        // The render below comes after this unref, so it relies on the window keeping its own
        // reference to grab.
        grab->unref();
        EXPECT_TRUE(whole->render());
        whole->unref();
        return picture;
    }

    // Pixels of a file that differ from the reference by more than tolerance.
    static int differences(const std::string& file, const Pixels& expected, int tolerance, Pixels* actual = nullptr)
    {
        // Returns -1 if the file cannot be loaded, -2 if its size differs from the reference, and
        // otherwise the number of pixels off by more than the tolerance.
        FIBITMAP* loaded = FreeImage_Load(FreeImage_GetFIFFromFilename(file.c_str()), file.c_str(), 0);
        if (!loaded) return -1;
        // Converting to 24 bits lets every format be read as 3 bytes per pixel, in the channel
        // order the FI_RGBA_ indices give.
        FIBITMAP* bitmap = FreeImage_ConvertTo24Bits(loaded);
        FreeImage_Unload(loaded);
        const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
        const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
        if (width != expected.width || height != expected.height) {
            FreeImage_Unload(bitmap);
            return -2;
        }
        Pixels got;
        got.width = width;
        got.height = height;
        // Alpha is filled with 255 because the file keeps no alpha to compare.
        got.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
        int bad = 0;
        for (int y = 0; y < height; ++y) {
            const BYTE* row = FreeImage_GetScanLine(bitmap, y);
            for (int x = 0; x < width; ++x) {
                const BYTE* p = row + 3 * x;
                std::uint8_t* g = &got.rgba[4 * (static_cast<std::size_t>(y) * width + x)];
                g[0] = p[FI_RGBA_RED];
                g[1] = p[FI_RGBA_GREEN];
                g[2] = p[FI_RGBA_BLUE];
                const std::uint8_t* e = expected.at(x, y);
                if (!near(g, e[0], e[1], e[2], tolerance)) ++bad;
            }
        }
        FreeImage_Unload(bitmap);
        // actual is filled only when the sizes match, so the failure dump shows real pixels.
        if (actual) *actual = got;
        return bad;
    }

    // No file of the directory is left but those expected.
    std::size_t filesLeft() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(d_dir), fs::directory_iterator()));
    }

    XTestWindow d_small{512, 512};
    fs::path d_dir;
    RenderWindow* d_backing = nullptr;
    PatternLayout* d_layout = nullptr;
    RenderFile* d_file = nullptr;
};

TEST_F(RenderFileTest, TiledFileEqualsTheWholeView)
{
    // A one-pixel tile column (513 over a 512 window) and a larger export.
    struct Case {
        int width, height;
    } cases[] = {{513, 512}, {1200, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Pixels expected = reference(c.width, c.height);
        ASSERT_EQ(expected.width, c.width);
        d_file->setSize(static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height));
        const std::string name = (d_dir / "view.bmp").string();
        ASSERT_TRUE(d_file->renderToFile(name, nullptr));
        Pixels actual;
        EXPECT_EQ(differences(name, expected, 1, &actual), 0)
            << writePpm(actual, "render_file_tiled") << " vs " << writePpm(expected, "render_file_whole");
        // The same name is reused for each case, so writing it again replaces the file instead of
        // adding one.
        EXPECT_EQ(filesLeft(), 1u);
    }
}

TEST_F(RenderFileTest, FormatsFollowTheExtension)
{
    d_file->setSize(700, 600);
    const Pixels expected = reference(700, 600);
    struct Case {
        const char* name;
        FREE_IMAGE_FORMAT format;
        int tolerance;  // JPEG is lossy
    } cases[] = {{"a.png", FIF_PNG, 1}, {"b.bmp", FIF_BMP, 1}, {"c.jpg", FIF_JPEG, 24}, {"d.JPEG", FIF_JPEG, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = (d_dir / c.name).string();
        ASSERT_TRUE(d_file->renderToFile(name, nullptr));
        EXPECT_EQ(FreeImage_GetFileType(name.c_str(), 0), c.format);
        const int bad = differences(name, expected, c.tolerance);
        // JPEG blurs the triangle's edges; a few stray pixels are allowed there.
        EXPECT_GE(bad, 0);
        // For JPEG, up to 1% of the 700x600 pixels (4200) may be off at the edges.
        EXPECT_LE(bad, c.format == FIF_JPEG ? 700 * 600 / 100 : 0);
    }
    EXPECT_EQ(filesLeft(), 4u);
}

TEST_F(RenderFileTest, SmallerViewportDrawsOnlyItsPart)
{
    d_file->setSize(900, 700);
    Pixels expected = reference(900, 700);
    // Covers x 100..599 and y 600..679 of the 900x700 image.
    const Viewport part(100, 600, 500, 80);
    // Outside the viewport the image stays as allocated: black.
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 900; ++x)
            if (!(x >= part.d_x && x < part.d_x + part.d_width && y >= part.d_y && y < part.d_y + part.d_height)) {
                std::uint8_t* p = &expected.rgba[4 * (static_cast<std::size_t>(y) * 900 + x)];
                p[0] = p[1] = p[2] = 0;
            }
    const std::string name = (d_dir / "part.png").string();
    ASSERT_TRUE(d_file->renderToFile(name, &part));
    Pixels actual;
    EXPECT_EQ(differences(name, expected, 1, &actual), 0) << writePpm(actual, "render_file_part");
}

TEST_F(RenderFileTest, FailuresWriteNothing)
{
    d_file->setSize(600, 500);
    // A folder named like a PNG file, so writing to that name has to fail; it is the one entry
    // counted afterwards.
    fs::create_directories(d_dir / "sub.png");
    struct Case {
        const char* what;
        std::string name;
        Viewport viewport;
    } cases[] = {
        {"empty name", "", Viewport(0, 0, 600, 500)},
        {"no extension", (d_dir / "plain").string(), Viewport(0, 0, 600, 500)},
        {"unknown extension", (d_dir / "x.qqq").string(), Viewport(0, 0, 600, 500)},
        {"a directory", (d_dir / "sub.png").string(), Viewport(0, 0, 600, 500)},
        {"missing folder", (d_dir / "none" / "x.png").string(), Viewport(0, 0, 600, 500)},
        {"viewport off the surface", (d_dir / "off.png").string(), Viewport(600, 0, 10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(d_file->renderToFile(c.name, &c.viewport));
        // No case may leave a file behind, not even a partial one.
        EXPECT_EQ(filesLeft(), 1u);  // the folder made above
    }
    // A zero size and a missing backing surface must each fail without writing a file.
    d_file->setSize(0, 0);
    EXPECT_FALSE(d_file->renderToFile((d_dir / "zero.png").string(), nullptr));
    d_file->setSize(600, 500);
    d_file->setBackingSurface(nullptr);
    EXPECT_FALSE(d_file->renderToFile((d_dir / "nobacking.png").string(), nullptr));
    EXPECT_EQ(filesLeft(), 1u);
}

TEST_F(RenderFileTest, BufferWithoutTargetKeepsPackedRgb)
{
    auto* buffer = new RenderBuffer(d_backing);
    buffer->setSceneLayout(d_layout);
    // 513 rows exceed the 512-high backing window, so the buffer is rendered in two rows of tiles.
    buffer->setSize(600, 513);
    ASSERT_TRUE(buffer->render());
    // Without a target the buffer keeps packed RGB rows with no padding: 600 * 3 = 1800 bytes, and
    // 700 * 3 = 2100 after the resize.
    EXPECT_EQ(buffer->stride(), 1800u);
    EXPECT_EQ(buffer->formatCode(), 2u);
    const Pixels expected = reference(600, 513);
    int bad = 0;
    for (int y = 0; y < 513; ++y)
        for (int x = 0; x < 600; ++x) {
            const std::uint8_t* e = expected.at(x, y);
            if (!near(buffer->pixels() + 1800 * y + 3 * x, e[0], e[1], e[2], 1)) ++bad;
        }
    EXPECT_EQ(bad, 0);
    // A new size gets pixels of the new size.
    buffer->setSize(700, 520);
    ASSERT_TRUE(buffer->render());
    EXPECT_EQ(buffer->stride(), 2100u);
    buffer->setSceneLayout(nullptr);
    // With no layout there is nothing to render, so render fails.
    EXPECT_FALSE(buffer->render());
    buffer->unref();
}

// Wider than GL's largest viewport (16384 here): the picture must still be
// the gradient of the whole width, not one clamped to the limit.
TEST_F(RenderFileTest, WiderThanTheLargestViewport)
{
    GLint limit[2] = {0, 0};
    // GL_MAX_VIEWPORT_DIMS needs a current context, hence makeCurrent first.
    ASSERT_TRUE(d_backing->makeCurrent());
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, limit);
    const int width = limit[0] + 700, height = 40;
    d_file->setSize(std::uint32_t(width), std::uint32_t(height));
    const std::string name = (d_dir / "wide.bmp").string();
    ASSERT_TRUE(d_file->renderToFile(name, nullptr));
    FIBITMAP* bitmap = FreeImage_Load(FIF_BMP, name.c_str(), 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(int(FreeImage_GetWidth(bitmap)), width);
    // Below the triangle the pattern is red = x / width, green = y / height.
    const int y = 3;
    for (double f : {0.02, 0.3, 0.5, 0.7, 0.98}) {
        // Each expected red value uses the pixel's centre, (x + 0.5) / width; a picture clamped to
        // the limit would put the gradient's end near x = limit instead.
        const int x = int(f * width);
        const BYTE* p = FreeImage_GetScanLine(bitmap, y) + 3 * x;
        EXPECT_NEAR(p[FI_RGBA_RED], (x + 0.5) / width * 255, 3) << "x " << x;
        EXPECT_NEAR(p[FI_RGBA_GREEN], (y + 0.5) / height * 255, 3) << "x " << x;
        EXPECT_NEAR(p[FI_RGBA_BLUE], 0, 3) << "x " << x;
    }
    FreeImage_Unload(bitmap);
}

// The Java face: the update record, method 0's result byte, method 1 with
// the stored name.
TEST_F(RenderFileTest, ThroughTheStream)
{
    // Enumerators count up from the first, so kWindowKey is 802, kLayoutKey 803 and kWindow 96002.
    enum : std::uint32_t { kFileKey = 801, kWindowKey, kLayoutKey };
    enum : std::uint32_t { kFile = 96001, kWindow, kLayout };
    NativeManager::registerClassKey(kFileKey, "morvane.scene3d.nativebuffered.RenderFile");
    NativeManager::registerClassKey(kWindowKey, "morvane.scene3d.nativebuffered.RenderWindow");
    NativeManager::registerClassKey(kLayoutKey, "morvane.scene3d.nativebuffered.SceneLayout");
    BatchBuilder make;
    make.create(kWindowKey, kWindow).create(kFileKey, kFile);
    std::vector<std::uint8_t> out(16, 0);
    ASSERT_EQ(runBatch(make, 2, out), "");
    auto* window = TransferStream::castObject<RenderWindow>(NativeManager::lookupObject(kWindow));
    auto* file = TransferStream::castObject<nbRenderFile>(NativeManager::lookupObject(kFile));
    ASSERT_TRUE(window && file);
    XTestWindow x(256, 256);
    ASSERT_TRUE(window->createWindowContext(x.native(), nullptr));
    window->setSize(256, 256);
    // The layout is not a stream object here; the record names none and the
    // test sets it afterwards, as a layout reference would.
    const std::string stored = (d_dir / "stored.png").string();
    BatchBuilder update;
    // The record carries 0, width 300, height 200, the backing window's id and the file name;
    // widening each char to char16_t matches the path only when it is plain ASCII.
    update.update(kFile).u32(0).u32(300).u32(200).u32(kWindow).utf16(std::u16string(stored.begin(), stored.end()));
    ASSERT_EQ(runBatch(update, 1, out), "");
    EXPECT_EQ(file->getFileName(), stored);
    EXPECT_EQ(file->getSize(), (std::pair<std::uint32_t, std::uint32_t>{300, 200}));
    EXPECT_EQ(file->getBackingSurface(), window);
    file->setSceneLayout(d_layout);

    struct Case {
        const char* what;
        std::string name;  // for method 0; empty: method 1 with the stored name
        std::uint8_t result;
    } cases[] = {{"named", (d_dir / "named.bmp").string(), 1},
                 {"unknown extension", (d_dir / "named.qqq").string(), 0},
                 {"stored name", "", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchBuilder call;
        if (c.name.empty())
            call.call(kFileKey, kFile, 1).u32(0);
        else
            call.call(kFileKey, kFile, 0).utf16(std::u16string(c.name.begin(), c.name.end())).u32(0);
        // Filled with 0xEE first, so a result byte the call never writes can be told apart from 0
        // or 1.
        out.assign(16, 0xEE);
        ASSERT_EQ(runBatch(call, 1, out), "");
        EXPECT_EQ(out[0], c.result);
    }
    EXPECT_TRUE(fs::exists(d_dir / "named.bmp"));
    EXPECT_TRUE(fs::exists(stored));
    // A failed call must not create a file under the name it was given.
    EXPECT_FALSE(fs::exists(d_dir / "named.qqq"));
    // Both objects are removed from the manager's registry so their ids are free again once the
    // test ends.
    NativeManager::deleteObject(kFile);
    NativeManager::deleteObject(kWindow);
}

}  // namespace
