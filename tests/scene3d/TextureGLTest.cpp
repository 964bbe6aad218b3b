// Textures on a real GL context: sizes under the power-of-two and maximum
// size rules, mipmap chains, compression and its fallback, re-uploads,
// sharing between contexts, images named through the ImageManager and
// colour-index images. Run once with every extension and once each with
// non-power-of-two textures or S3TC hidden; the tests read the extension
// flags to know what to expect.
#include "TextureTestSupport.h"

#include "scene3d/image/ImageManager.h"
#include "scene3d/gl/SharedContext.h"
#include "scene3d/image/Texture.h"
#include "scene3d/image/TextureParams.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

using Size = std::pair<std::uint32_t, std::uint32_t>;

// Reads a parameter of the texture bound to GL_TEXTURE_2D, so it must follow a bind.
GLint texParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Like texParameter, but for one mip level of the bound texture.
GLint levelParameter(int level, GLenum name)
{
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

// Checks the quadrant pattern at the centres of the four quadrants of a
// texture level; writes the level to a file when one is off.
void expectQuadrants(const Pixels& level, int tolerance, const std::string& name)
{
    const int w = level.width, h = level.height;
    // The centres of the quadrants. For 300 x 200 they are x 75 and 225, y 50 and 150.
    const int xs[2] = {w / 4, 3 * w / 4};
    const int ys[2] = {h / 4, 3 * h / 4};
    for (int x : xs)
        for (int y : ys) {
            const Rgba want = quadrant(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                       static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
            // gtest evaluates the streamed message only on failure, so writePpm writes a file only
            // for a level that is off.
            EXPECT_TRUE(near(level.at(x, y), want, tolerance))
                << name << " at (" << x << ", " << y << ") of " << w << " x " << h << ": " << int(level.at(x, y)[0])
                << " " << int(level.at(x, y)[1]) << " " << int(level.at(x, y)[2]) << "; see " << writePpm(level, name);
        }
}

// The current context's extensions as GL lists them, read here rather than
// through the probe; whole names, so that one name inside another does not count.
std::set<std::string> contextExtensions()
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // With no current context the list is null, which gives an empty set.
    std::istringstream words(list ? list : "");
    std::set<std::string> names;
    // Splits on whitespace, so each whole name is stored once.
    for (std::string name; words >> name;) names.insert(name);
    return names;
}

// Whether this run hides the extension (the variants of this program do).
bool hiddenFromProcess(const std::string& name)
{
    const char* hidden = std::getenv("MESA_EXTENSION_OVERRIDE");
    std::istringstream words(hidden ? hidden : "");
    // Unlike overridden, this needs an exact word, so a longer name does not match.
    for (std::string word; words >> word;)
        if (word == "-" + name) return true;
    return false;
}

// One level, plus one per halving of the longer side down to 1. 512 gives 10, 64 gives 7 and 16
// gives 5.
std::uint32_t chainLength(Size size)
{
    std::uint32_t n = 1;
    for (std::uint32_t side = std::max(size.first, size.second); side > 1; side >>= 1) ++n;
    return n;
}

// With the power-of-two rule, 300 x 200 becomes 512 x 256. Without it the size is kept.
Size expectedTextureSize(RenderWindow& window, Size size)
{
    if (!window.needsPowerOfTwo()) return size;
    return {ResourceSharer::nextPowerOfTwo(size.first), ResourceSharer::nextPowerOfTwo(size.second)};
}

// Draws `texture` over a width x height square at the origin, replacing the
// pixels, and reads the square back.
Pixels drawTextured(RenderSurface& surface, Texture& texture, int width, int height)
{
    // Returns an empty Pixels (width 0) when the surface or texture cannot be used. Callers check
    // the width.
    Pixels none;
    if (!surface.makeCurrent()) return none;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Any scissor left from rendering would clip the square.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    if (!texture.bind(&surface)) return none;
    // GL_REPLACE writes texels as they are, not multiplied by the current colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    // Texture coordinates 0 to 1 put the whole texture on the square.
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(1, 0);
    glVertex2i(width, 0);
    glTexCoord2f(1, 1);
    glVertex2i(width, height);
    glTexCoord2f(0, 1);
    glVertex2i(0, height);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    return readBack(0, 0, width, height);
}

TEST(TextureParams, CodesMapToGL)
{
    struct Case {
        std::uint32_t code;
        GLint minPlain, minMipmapped, mag, wrap;
    };
    // Columns: code, min filter without mipmaps, min filter with mipmaps, mag filter, wrap.
    const Case cases[] = {
        {0, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_CLAMP},
        {1, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {2, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT},
        {3, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextureParams::glMinFilter(c.code, false), c.minPlain) << c.code;
        EXPECT_EQ(TextureParams::glMinFilter(c.code, true), c.minMipmapped) << c.code;
        EXPECT_EQ(TextureParams::glMagFilter(c.code), c.mag) << c.code;
        EXPECT_EQ(TextureParams::glWrap(c.code), c.wrap) << c.code;
    }
    const TextureParams defaults;
    EXPECT_TRUE(defaults.d_loadFromFile);
    EXPECT_TRUE(defaults.d_compress);
    // The default maximum level count is the largest uint32.
    EXPECT_EQ(defaults.d_maxLevels, 0xFFFFFFFFu);
    EXPECT_EQ(defaults.d_minFilter, 3u);
    EXPECT_EQ(defaults.d_magFilter, 1u);
    EXPECT_EQ(defaults.d_wrapS, 2u);
    EXPECT_EQ(defaults.d_wrapT, 2u);
}

using TextureTest = WindowTest;

TEST_F(TextureTest, FlagsMatchTheContext)
{
    // The other tests lean on these to know which rule applies.
    const std::set<std::string> offered = contextExtensions();
    // Without extension names the checks below would prove nothing.
    ASSERT_FALSE(offered.empty());
    const struct {
        const char* name;
        bool probed;
    } flags[] = {
        {"GL_ARB_texture_non_power_of_two", extensions().d_nonPowerOfTwo},
        {"GL_EXT_texture_compression_s3tc", extensions().d_s3tc},
    };
    for (const auto& f : flags) {
        // An exact-name lookup, so names that contain other names cannot confuse it.
        EXPECT_EQ(f.probed, offered.count(f.name) == 1) << f.name;
        if (hiddenFromProcess(f.name)) {
            EXPECT_FALSE(f.probed) << f.name;
        }
    }
    EXPECT_EQ(d_window.needsPowerOfTwo(), offered.count("GL_ARB_texture_non_power_of_two") == 0);
}

TEST_F(TextureTest, RectanglesOf300x200FollowThePowerOfTwoRule)
{
    // Each quadrant of the 300 x 200 image has its own colour.
    Held<Image> image(quadrantImage(300, 200));
    struct Case {
        std::uint32_t x, y, width, height;
        Size used;       // the part of the image uploaded
        bool oneColour;  // a single quadrant
        Rgba colour;
    };
    // The whole image; the 150 x 100 quadrant from x 150, which is green; and a request from
    // (250,150) that is cut to 50 x 50 at the image's edge and is yellow.
    const Case cases[] = {
        {0, 0, Texture::kToEdge, Texture::kToEdge, {300, 200}, false, {}},
        {150, 0, Texture::kToEdge, 100, {150, 100}, true, {0, 255, 0, 255}},
        {250, 150, 1000, 1000, {50, 50}, true, {255, 255, 0, 255}},  // cut at the image's edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Held<Texture> texture(new Texture(image.get(), c.x, c.y, c.width, c.height));
        texture->setCompress(false);
        texture->setMaxLevels(1);
        ASSERT_TRUE(texture->bind(&d_window));
        const Size want = expectedTextureSize(d_window, c.used);
        EXPECT_EQ(texture->textureSize(), want);
        // The whole image is scaled as its rectangle is.
        EXPECT_EQ(texture->imageSize(), (Size{300 * want.first / c.used.first, 200 * want.second / c.used.second}));
        EXPECT_FALSE(texture->isMipmapped());
        // One level: max level 0, the plain form of the default filter (code 3, GL_LINEAR) and the
        // default wrap (code 2, GL_REPEAT).
        EXPECT_EQ(texParameter(GL_TEXTURE_MAX_LEVEL), 0);
        EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        const Pixels level = textureLevel(0);
        ASSERT_EQ(Size(level.width, level.height), want);
        // A single-quadrant case is sampled on a 5-pixel grid, 5 pixels in from each edge.
        if (!c.oneColour) {
            expectQuadrants(level, 4, "texture_300x200");
            continue;
        }
        // Away from the edges, where resampling blends in the neighbours.
        for (int y = 5; y < level.height - 5; y += 5)
            for (int x = 5; x < level.width - 5; x += 5)
                ASSERT_TRUE(near(level.at(x, y), c.colour, 4))
                    << x << "," << y << " " << writePpm(level, "texture_rect");
    }
}

TEST_F(TextureTest, TooWideAnImageIsScaledToTheMaximumInXOnly)
{
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    ASSERT_GT(maximum, 0);
    const auto limit = static_cast<std::uint32_t>(maximum);
    // A quarter wider than the maximum. For example, a maximum of 8192 gives 10240.
    const std::uint32_t width = limit + limit / 4;
    Held<Image> image(new Image());
    ASSERT_TRUE(image->allocate(width, 4, 24));
    // Red on the left half and blue on the right. After scaling, the boundary falls at the
    // maximum's half, so the checks sit at a quarter and three quarters.
    fillImage(*image, [&](std::uint32_t x, std::uint32_t) {
        return 2 * x < width ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    Held<Texture> texture(new Texture(image.get()));
    texture->setCompress(false);
    texture->setMaxLevels(1);
    ASSERT_TRUE(texture->bind(&d_window));
    // Only the width is reduced. The height of 4 is kept.
    EXPECT_EQ(texture->textureSize(), (Size{limit, 4}));
    EXPECT_EQ(texture->imageSize(), (Size{limit, 4}));
    const Pixels level = textureLevel(0);
    ASSERT_EQ(level.width, maximum);
    EXPECT_TRUE(near(level.at(maximum / 4, 2), 255, 0, 0, 2));
    EXPECT_TRUE(near(level.at(3 * maximum / 4, 2), 0, 0, 255, 2));
}

TEST_F(TextureTest, MipmapChainsHaveEveryLevelDownToOnePixel)
{
    // One source that is already a power of two and one that may be rounded up.
    const Size sources[] = {{512, 256}, {300, 200}};
    for (const Size& source : sources) {
        SCOPED_TRACE(std::to_string(source.first) + "x" + std::to_string(source.second));
        Held<Image> image(quadrantImage(source.first, source.second));
        Held<Texture> texture(new Texture(image.get()));
        texture->setCompress(false);
        ASSERT_TRUE(texture->bind(&d_window));
        const Size size = expectedTextureSize(d_window, source);
        const std::uint32_t levels = chainLength(size);
        EXPECT_EQ(texture->levels(), levels);
        EXPECT_TRUE(texture->isMipmapped());
        // Sampling is limited to the last level of the chain.
        EXPECT_EQ(texParameter(GL_TEXTURE_MAX_LEVEL), static_cast<GLint>(levels - 1));
        // The default min filter code, 3, in its mipmapped form.
        EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        for (std::uint32_t i = 0; i < levels; ++i) {
            const Pixels level = textureLevel(static_cast<int>(i));
            // Each level halves both sides but never goes below 1. For 512 x 256, level 8 is 2 x
            // 1.
            ASSERT_EQ(Size(level.width, level.height),
                      (Size{std::max(size.first >> i, 1u), std::max(size.second >> i, 1u)}))
                << "level " << i;
            // Below 8 pixels the quadrant centres blend together, so only the sizes are checked.
            if (level.width >= 8 && level.height >= 8) expectQuadrants(level, 12, "mipmap_level_" + std::to_string(i));
        }
        // The last level is the mean of the four quadrants.
        const Pixels last = textureLevel(static_cast<int>(levels - 1));
        EXPECT_TRUE(near(last.at(0, 0), 128, 128, 64, 24))
            << int(last.at(0, 0)[0]) << " " << int(last.at(0, 0)[1]) << " " << int(last.at(0, 0)[2]);
        if (source.first == 512) {
            EXPECT_EQ(levels, 10u);
            EXPECT_EQ(levelParameter(8, GL_TEXTURE_WIDTH), 2);
            EXPECT_EQ(levelParameter(8, GL_TEXTURE_HEIGHT), 1);
        }
    }
}

TEST_F(TextureTest, ShortChainStopsSamplingAtItsLastLevel)
{
    Held<Image> image(quadrantImage(512, 256));
    Held<Texture> texture(new Texture(image.get()));
    texture->setCompress(false);
    // Three levels: 512 x 256, 256 x 128 and 128 x 64.
    texture->setMaxLevels(3);
    ASSERT_TRUE(texture->bind(&d_window));
    EXPECT_EQ(texture->levels(), 3u);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAX_LEVEL), 2);
    // Drawn 16 times smaller, so sampling wants level 4; an incomplete
    // texture would come out black.
    const Pixels seen = drawTextured(d_window, *texture, 32, 16);
    ASSERT_EQ(seen.width, 32);
    // (6,3) is in the lower left quadrant and (25,12) in the upper right. The tolerance allows for
    // filtering.
    EXPECT_TRUE(near(seen.at(6, 3), 255, 0, 0, 40)) << writePpm(seen, "short_chain");
    EXPECT_TRUE(near(seen.at(25, 12), 255, 255, 0, 40)) << writePpm(seen, "short_chain");
}

TEST_F(TextureTest, CompressionWhereOfferedAndFallbackWhereItFails)
{
    const bool offered = extensions().hasGLExtension("GL_EXT_texture_compression_s3tc");
    const bool probed = extensions().d_s3tc;
    ASSERT_EQ(probed, offered);
    struct Case {
        std::uint32_t bitsPerPixel;
        bool compress;
        bool claimS3tc;  // the flag as the texture sees it, whatever GL offers
        GLint compressedFormat;
    };
    // Compression with the flag as probed, with the flag forced on, with compression turned off,
    // and with the flag forced off.
    const Case cases[] = {
        {24, true, probed, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
        {32, true, probed, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {24, true, true, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
        {32, true, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {24, false, true, 0},
        {32, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitsPerPixel) + (c.compress ? " compress" : " plain") +
                     (c.claimS3tc ? " claimed" : " unclaimed"));
        // Overrides the shared probe flag for this case. It is restored after the loop.
        extensions().d_s3tc = c.claimS3tc;
        Held<Image> image(quadrantImage(256, 256, c.bitsPerPixel));
        Held<Texture> texture(new Texture(image.get()));
        texture->setCompress(c.compress);
        // Captures stdout to see the fallback message.
        testing::internal::CaptureStdout();
        const bool bound = texture->bind(&d_window);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(bound);
        const bool attempted = c.compress && c.claimS3tc;
        const bool compressed = attempted && offered;
        // The message appears only when compression is tried on a context that does not offer
        // S3TC.
        EXPECT_EQ(printed, attempted && !offered ? "Texture compression failed.  Using no compression.\n" : "");
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_COMPRESSED) != 0, compressed);
        if (compressed) {
            EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), c.compressedFormat);
        }
        // A 256 x 256 image always gets 9 levels, compressed or not.
        EXPECT_EQ(texture->levels(), 9u);
        expectQuadrants(textureLevel(0), 6, "compressed_level_0");
        expectQuadrants(textureLevel(3), 10, "compressed_level_3");
    }
    extensions().d_s3tc = probed;
}

TEST_F(TextureTest, UploadsAgainOnlyWhenTheImageOrTheUploadSettingsChange)
{
    Held<Image> image(quadrantImage(64, 64));
    Held<Texture> texture(new Texture(image.get()));
    texture->setCompress(false);
    texture->setMaxLevels(1);
    ASSERT_TRUE(texture->bind(&d_window));
    // The stamp marks uploads: it changes with each upload.
    std::uint32_t uploads = texture->stamp();

    ASSERT_TRUE(texture->bind(&d_window));
    EXPECT_EQ(texture->stamp(), uploads) << "bound again without a change";

    // New image contents lead to a new upload on the next bind.
    fillImage(*image, [](std::uint32_t, std::uint32_t) { return Rgba{10, 200, 30, 255}; });
    ASSERT_TRUE(texture->bind(&d_window));
    EXPECT_NE(texture->stamp(), uploads);
    EXPECT_TRUE(near(textureLevel(0).at(32, 32), 10, 200, 30, 1));
    uploads = texture->stamp();

    // Filters and wrap are set on the texture as it is.
    texture->setFilters(0, 0);
    texture->setWrap(0, 1);
    ASSERT_TRUE(texture->bind(&d_window));
    EXPECT_EQ(texture->stamp(), uploads);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

    // Changing the level count uploads again. 64 x 64 gives 7 levels, and min code 0 becomes
    // GL_NEAREST_MIPMAP_NEAREST.
    texture->setMaxLevels(TextureParams::kAllLevels);
    ASSERT_TRUE(texture->bind(&d_window));
    EXPECT_NE(texture->stamp(), uploads);
    EXPECT_EQ(texture->levels(), 7u);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    uploads = texture->stamp();

    Held<Image> other(quadrantImage(64, 64));
    // A different image also uploads again.
    texture->setImage(other.get());
    ASSERT_TRUE(texture->bind(&d_window));
    EXPECT_NE(texture->stamp(), uploads);
    expectQuadrants(textureLevel(0), 2, "new_image");
}

TEST_F(TextureTest, SharingGroupUsesTheTextureAndAnotherGroupMakesItAgain)
{
    XTestWindow x2(64, 64), x3(64, 64);
    ASSERT_TRUE(x2.ok() && x3.ok());
    RenderWindow sharing;
    // Joins d_window's group. alone below gets a group of its own.
    ASSERT_TRUE(sharing.createWindowContext(x2.native(), &d_window));
    sharing.setSize(64, 64);
    ASSERT_EQ(sharing.getSharedContext(), d_window.getSharedContext());
    RenderWindow alone;
    ASSERT_TRUE(alone.createWindowContext(x3.native(), nullptr));
    alone.setSize(64, 64);

    Held<Image> image(quadrantImage(64, 64));
    Held<Texture> texture(new Texture(image.get()));
    texture->setCompress(false);
    ASSERT_TRUE(texture->bind(&d_window));
    const std::uint32_t name = texture->textureId();
    const std::uint32_t uploaded = texture->stamp();
    EXPECT_TRUE(d_window.getSharedContext()->hasResource(&texture->resource()));

    // The sharing context uses the same GL name, with no new upload.
    const Pixels inSharing = drawTextured(sharing, *texture, 64, 64);
    EXPECT_EQ(texture->textureId(), name);
    EXPECT_EQ(texture->stamp(), uploaded) << "uploaded again in a sharing context";
    ASSERT_EQ(inSharing.width, 64);
    expectQuadrants(inSharing, 2, "texture_in_sharing_context");

    // A context of another group uploads again. The resource moves to alone's group and leaves
    // d_window's.
    const Pixels inOther = drawTextured(alone, *texture, 64, 64);
    EXPECT_NE(texture->stamp(), uploaded) << "not uploaded again in a context of another group";
    EXPECT_EQ(texture->resource().d_context, alone.getSharedContext());
    EXPECT_FALSE(d_window.getSharedContext()->hasResource(&texture->resource()));
    ASSERT_EQ(inOther.width, 64);
    expectQuadrants(inOther, 2, "texture_in_other_group");

    // The first group's texture is gone.
    ASSERT_TRUE(d_window.makeCurrent());
    // The texture name in the first group has been deleted.
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureTest, NamedImagesComeFromTheManagerOrTheirFile)
{
    const std::string path = testing::TempDir() + "texture_source.png";
    {
        Held<Image> source(quadrantImage(64, 32));
        ASSERT_TRUE(source->save(path));
    }
    Held<Texture> fromFile(new Texture(path));
    fromFile->setCompress(false);
    ASSERT_TRUE(fromFile->bind(&d_window));
    // The image is loaded for the upload and then dropped.
    EXPECT_EQ(fromFile->getImage(), nullptr) << "the loaded image is not kept";
    expectQuadrants(textureLevel(0), 2, "texture_from_file");
    // Once made, the texture needs no image to be bound again.
    ASSERT_TRUE(fromFile->bind(&d_window));
    // Loading from file fills getImage, and turning it off drops the image again.
    fromFile->setLoadFromFile(true);
    EXPECT_NE(fromFile->getImage(), nullptr);
    fromFile->setLoadFromFile(false);
    EXPECT_EQ(fromFile->getImage(), nullptr);
    EXPECT_TRUE(fromFile->bind(&d_window));

    Held<Image> filed(new Image());
    ASSERT_TRUE(filed->allocate(8, 8, 24));
    fillImage(*filed, [](std::uint32_t, std::uint32_t) { return Rgba{0, 128, 255, 255}; });
    // Registered under a name and removed at the end, so later tests do not find it.
    ImageManager::add("texture-test-image", filed.get());
    Held<Texture> fromManager(new Texture(std::string("texture-test-image")));
    fromManager->setCompress(false);
    EXPECT_TRUE(fromManager->bind(&d_window));
    EXPECT_TRUE(near(textureLevel(0).at(4, 4), 0, 128, 255, 1));
    ImageManager::removeName("texture-test-image");

    // A missing file fails, and so does a texture with no image at all, with nothing uploaded.
    Held<Texture> missing(new Texture(testing::TempDir() + "no-such-image.png"));
    EXPECT_FALSE(missing->bind(&d_window));
    Held<Texture> nothing(new Texture());
    EXPECT_FALSE(nothing->bind(&d_window));
    EXPECT_FALSE(nothing->isUploaded());
}

TEST_F(TextureTest, ColourIndexImagesGoThroughTheirPalette)
{
    Held<Image> image(new Image());
    // An 8-bit image, with a palette of at least 256 entries.
    ASSERT_TRUE(image->allocate(16, 16, 8));
    const IImage::Palette* palette = image->getPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_GE(palette->d_red.size(), 256u);
    // Index 200 in the left half and 50 in the right, written row by row through the pitch.
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) image->getBits()[image->getPitch() * y + x] = x < 8 ? 200 : 50;
    image->setModified(Modifiable::kAll);
    // Turns the float palette entries into 8-bit values with rounding. For example, 0.5 gives 128.
    auto expected = [&](int index) {
        return Rgba{static_cast<std::uint8_t>(palette->d_red[index] * 255 + 0.5f),
                    static_cast<std::uint8_t>(palette->d_green[index] * 255 + 0.5f),
                    static_cast<std::uint8_t>(palette->d_blue[index] * 255 + 0.5f), 255};
    };
    ASSERT_GT(expected(200).r + expected(200).g + expected(200).b, 0) << "the test needs a palette that is not black";

    Held<Texture> texture(new Texture(image.get()));
    texture->setCompress(false);
    ASSERT_TRUE(texture->bind(&d_window));
    // 16 x 16 gives 5 levels.
    EXPECT_EQ(texture->levels(), 5u);
    GLboolean mapColor = GL_TRUE;
    glGetBooleanv(GL_MAP_COLOR, &mapColor);
    // The upload must leave GL_MAP_COLOR off.
    EXPECT_FALSE(mapColor) << "pixel transfer left mapping colours";
    const Pixels level0 = textureLevel(0);
    EXPECT_TRUE(near(level0.at(3, 8), expected(200), 1)) << writePpm(level0, "palette_level_0");
    EXPECT_TRUE(near(level0.at(12, 8), expected(50), 1)) << writePpm(level0, "palette_level_0");
    // Reduced levels are true colour and must not pass through the maps.
    const Pixels level1 = textureLevel(1);
    // Level 1 is 8 x 8, so x = 1 is in the left half and x = 6 in the right.
    EXPECT_TRUE(near(level1.at(1, 4), expected(200), 2)) << writePpm(level1, "palette_level_1");
    EXPECT_TRUE(near(level1.at(6, 4), expected(50), 2)) << writePpm(level1, "palette_level_1");
}

TEST_F(TextureTest, WhatGLRefusesIsAFalseResult)
{
    Held<Image> unusable(new Image());
    ASSERT_TRUE(unusable->allocate(16, 16, 16));  // a pixel layout GL is not given
    Held<Texture> texture(new Texture(unusable.get()));
    EXPECT_FALSE(texture->bind(&d_window));
    EXPECT_FALSE(texture->isUploaded());

    // Claiming non-power-of-two support the context lacks makes GL refuse
    // the upload.
    const bool real = extensions().hasGLExtension("GL_ARB_texture_non_power_of_two");
    // Forces the flag on. It is put back at the end.
    extensions().d_nonPowerOfTwo = true;
    Held<Image> image(quadrantImage(300, 200));
    Held<Texture> odd(new Texture(image.get()));
    odd->setCompress(false);
    // bind succeeds only when the context really supports non-power-of-two textures.
    EXPECT_EQ(odd->bind(&d_window), real);
    EXPECT_EQ(odd->isUploaded(), real);
    extensions().d_nonPowerOfTwo = real;
}

}  // namespace
