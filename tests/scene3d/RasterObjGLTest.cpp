// Pictures in a scene: a RasterObj draws its image's pixels where its
// matrix places them, in the pass its opacity calls for, over the tiles the
// context allows; its bounds are the placed corners.
#include "TextureTestSupport.h"

#include "scene3d/image/RasterImg.h"
#include "scene3d/image/RasterObj.h"
#include "scene3d/image/Texture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The clear colour for every render in this file; pixels the picture must not cover are compared
// with it, and the blended expectations mix red against it.
constexpr Rgba kBackground{40, 40, 40, 255};

// Row-major 2D placement: x' = a x + b y + tx, y' = c x + d y + ty, all over w.
struct Placement {
    float a, b, tx, c, d, ty, w;

    // Writes a row-major 4x4 with rows (a b 0 tx), (c d 0 ty), (0 0 1 0) and (0 0 0 w), so z
    // passes through unchanged; for the projective case {1,0,100,0,1,80,2}, image point (0,0)
    // lands at (100/2, 80/2) = (50, 40).
    void toMatrix(float* m) const
    {
        const float values[16] = {a, b, 0, tx, c, d, 0, ty, 0, 0, 1, 0, 0, 0, 0, w};
        std::copy(values, values + 16, m);
    }
    // The image point that lands on window point (x, y).
    void inverse(double x, double y, double& u, double& v) const
    {
        // Undoes the divide by w and the translation, then solves the 2x2 linear part by Cramer's
        // rule; for "halved" (a = d = 0.5, tx = 100, ty = 120), window (150, 170) gives px = py =
        // 50, det = 0.25, so u = v = 100. A zero determinant would divide by zero, and none of the
        // cases has one.
        const double px = x * w - tx, py = y * w - ty;
        const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
        u = (d * px - b * py) / det;
        v = (-c * px + a * py) / det;
    }
};

// What a point of the image shows: 0 outside, else 1 + quadrant index.
int regionAt(double u, double v, double width, double height)
{
    // Half-open bounds, so u == width already counts as outside the picture.
    if (u < 0 || v < 0 || u >= width || v >= height) return 0;
    // The right half adds 1 and the lower half adds 2; in a 300x200 image, (200, 50) gives 1 + 1 +
    // 0 = 2.
    return 1 + (u >= width / 2 ? 1 : 0) + (v >= height / 2 ? 2 : 0);
}

void clearTo(Rgba c)
{
    // Scissoring is turned off first so the clear reaches the whole window, whatever state an
    // earlier render left behind.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

using RasterObjTest = WindowTest;

TEST_F(RasterObjTest, DrawsTheImageWhereItsMatrixPlacesIt)
{
    constexpr std::uint32_t kW = 300, kH = 200;
    Held<Image> image(quadrantImage(kW, kH));
    struct Case {
        const char* name;
        Placement placement;
        bool highlighted;
    };
    // "mirrored" maps image x 0..300 to window 370..70; "projective" divides by w = 2, so the
    // picture covers window 50..200 by 40..140 at half size.
    const Case cases[] = {
        {"translated", {1, 0, 50, 0, 1, 40, 1}, false}, {"halved", {0.5f, 0, 100, 0, 0.5f, 120, 1}, false},
        {"mirrored", {-1, 0, 370, 0, 1, 60, 1}, false}, {"projective", {1, 0, 100, 0, 1, 80, 2}, false},
        {"highlighted", {1, 0, 50, 0, 1, 40, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held<RasterObj> picture(new RasterObj());
        picture->setImage(image.get());
        float matrix[16];
        c.placement.toMatrix(matrix);
        picture->setMatrix(matrix);
        picture->setHighlighted(c.highlighted);

        pixelProjection();
        clearTo(kBackground);
        // The expectations below still want the mirrored pixels, so render must show that picture
        // even with culling on.
        glEnable(GL_CULL_FACE);  // the mirrored picture faces away
        ASSERT_TRUE(picture->render(&d_window));
        glDisable(GL_CULL_FACE);
        const Pixels seen = readBack(0, 0, kWidth, kHeight);

        int failures = 0, checked = 0;
        // Only every sixth pixel in each direction is sampled, which keeps the per-pixel inverse
        // work small.
        for (int y = 2; y < kHeight; y += 6)
            for (int x = 2; x < kWidth; x += 6) {
                // Only pixels whose neighbourhood shows one region are checked.
                int region = -1;
                bool uniform = true;
                // A cross of points 4 pixels away; where these fall in different regions, the
                // sample sits near a picture edge or quadrant seam, where filtering may mix
                // colours, so it is skipped.
                const int offsets[5][2] = {{0, 0}, {-4, 0}, {4, 0}, {0, -4}, {0, 4}};
                for (const auto& o : offsets) {
                    double u, v;
                    c.placement.inverse(x + o[0] + 0.5, y + o[1] + 0.5, u, v);
                    const int r = regionAt(u, v, kW, kH);
                    if (region < 0) region = r;
                    uniform = uniform && r == region;
                }
                if (!uniform) continue;
                Rgba want = kBackground;
                if (region > 0) {
                    double u, v;
                    c.placement.inverse(x + 0.5, y + 0.5, u, v);
                    // u and v are truncated to the texel that covers the sample centre, and the
                    // expected colour is the image's own colour at that texel.
                    want = quadrant(static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v), kW, kH);
                    // A highlighted picture is expected to drop its blue channel to 0.
                    if (c.highlighted) want.b = 0;
                }
                ++checked;
                // failures is counted on every mismatch, but only the first five are reported one
                // by one.
                if (!near(seen.at(x, y), want, 6) && failures++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(seen.at(x, y)[0]) << " "
                                  << int(seen.at(x, y)[1]) << " " << int(seen.at(x, y)[2]) << ", wanted " << int(want.r)
                                  << " " << int(want.g) << " " << int(want.b);
            }
        // Guards against the uniformity filter skipping nearly every sample, which would let a
        // blank render pass.
        EXPECT_GT(checked, 1000);
        if (failures)
            ADD_FAILURE() << failures << " pixels off; see " << writePpm(seen, std::string("raster_") + c.name);
    }
}

TEST_F(RasterObjTest, EachPassDrawsOnlyWhatBelongsToIt)
{
    struct Case {
        const char* name;
        std::uint32_t bitsPerPixel;
        std::uint8_t imageAlpha;
        float colourAlpha;
        bool visible;
        bool opaque;  // drawn by the opaque pass, else by the blended one
    };
    // "opaque image with alpha" has alpha 255 everywhere yet goes to the blended pass, because a
    // 32-bit image alone makes the picture translucent; "hidden" is drawn by neither pass.
    const Case cases[] = {
        {"opaque", 24, 255, 1.0f, true, true},
        {"translucent colour", 24, 255, 0.5f, true, false},
        {"translucent image", 32, 128, 1.0f, true, false},
        {"opaque image with alpha", 32, 255, 1.0f, true, false},
        {"hidden", 24, 255, 1.0f, false, false},
    };
    const Rgba red{255, 0, 0, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held<Image> image(new Image());
        ASSERT_TRUE(image->allocate(64, 64, c.bitsPerPixel));
        fillImage(*image, [&](std::uint32_t, std::uint32_t) { return Rgba{255, 0, 0, c.imageAlpha}; });
        Held<RasterObj> picture(new RasterObj());
        picture->setImage(image.get());
        // Places the 64x64 image at window (100, 100)..(164, 164), so (132, 132) lies inside it
        // and (90, 90) outside.
        const float matrix[16] = {1, 0, 0, 100, 0, 1, 0, 100, 0, 0, 1, 0, 0, 0, 0, 1};
        picture->setMatrix(matrix);
        picture->setColor(1, 1, 1, c.colourAlpha);
        picture->setVisible(c.visible);
        EXPECT_EQ(picture->isTranslucent(), c.colourAlpha < 1.0f || c.bitsPerPixel == 32);

        // The effective alpha is the colour alpha times the image alpha; for "translucent image",
        // 128/255 ≈ 0.502 gives red 0.502*255 + 0.498*40 + 0.5 ≈ 148 and green = blue ≈ 20.
        const double alpha = c.colourAlpha * c.imageAlpha / 255.0;
        const Rgba blended{static_cast<std::uint8_t>(alpha * red.r + (1 - alpha) * kBackground.r + 0.5),
                           static_cast<std::uint8_t>((1 - alpha) * kBackground.g + 0.5),
                           static_cast<std::uint8_t>((1 - alpha) * kBackground.b + 0.5), 255};
        for (bool blendedPass : {false, true}) {
            pixelProjection();
            clearTo(kBackground);
            if (blendedPass) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                EXPECT_TRUE(picture->renderBlended(&d_window));
                glDisable(GL_BLEND);
            } else {
                EXPECT_TRUE(picture->render(&d_window));
            }
            const Pixels seen = readBack(0, 0, kWidth, kHeight);
            // The opaque pass draws only opaque pictures and the blended pass only translucent
            // ones, and a hidden picture is drawn by neither.
            const bool drawn = c.visible && blendedPass != c.opaque;
            const Rgba want = !drawn ? kBackground : blendedPass ? blended : red;
            EXPECT_TRUE(near(seen.at(132, 132), want, 4))
                << (blendedPass ? "blended" : "opaque") << " pass: " << int(seen.at(132, 132)[0]) << " "
                << int(seen.at(132, 132)[1]) << " " << int(seen.at(132, 132)[2]) << "; see "
                << writePpm(seen, "raster_pass");
            // Tolerance 0: nothing at all may be drawn outside the placed picture.
            EXPECT_TRUE(near(seen.at(90, 90), kBackground, 0)) << "drawn outside the picture";
        }
    }
}

TEST_F(RasterObjTest, TilesFollowTheContextAndFollowTheImage)
{
    Held<Image> image(quadrantImage(300, 200));
    Held<RasterObj> picture(new RasterObj());
    // Compression is switched off here so the tile textures checked below report it as off.
    picture->setCompress(false);
    picture->setImage(image.get());
    RasterImg* raster = picture->getRasterImg();
    ASSERT_NE(raster, nullptr);
    EXPECT_FALSE(raster->isBuilt());
    ASSERT_TRUE(raster->build(&d_window));
    EXPECT_TRUE(raster->isBuilt());

    // With power-of-two tiles, 300 splits into 256 + 32 + 8 + 4 and 200 into 128 + 64 + 8;
    // otherwise each axis is a single tile of the full size.
    const bool powerOfTwo = d_window.needsPowerOfTwo();
    std::vector<std::uint32_t> columns, rows;
    for (std::size_t i = 0; i < raster->tiles().columns(); ++i)
        columns.push_back(raster->tiles().xSegments()[i].d_size);
    for (std::size_t i = 0; i < raster->tiles().rows(); ++i) rows.push_back(raster->tiles().ySegments()[i].d_size);
    EXPECT_EQ(columns, powerOfTwo ? (std::vector<std::uint32_t>{256, 32, 8, 4}) : (std::vector<std::uint32_t>{300}));
    EXPECT_EQ(rows, powerOfTwo ? (std::vector<std::uint32_t>{128, 64, 8}) : (std::vector<std::uint32_t>{200}));
    // One texture per tile, taken in the same order, so index i pairs a tile with its texture.
    ASSERT_EQ(raster->textures().size(), raster->tiles().size());
    for (std::size_t i = 0; i < raster->tiles().size(); ++i) {
        const TileList::Tile& tile = raster->tiles()[i];
        const Texture& texture = *raster->textures()[i];
        EXPECT_TRUE(texture.isUploaded()) << "tile " << i;
        EXPECT_EQ(texture.textureSize(), (std::make_pair(tile.d_width, tile.d_height))) << "tile " << i;
        EXPECT_EQ(texture.getParams().d_wrapS, 1u);
        EXPECT_FALSE(texture.getParams().d_compress);
    }

    // Settings reach the tile textures.
    picture->setFilters(0, 0);
    // These setters are called on the picture after the textures exist, and the loop checks that
    // each tile texture picks them up.
    picture->setMaxLevels(2);
    for (Texture* texture : raster->textures()) {
        EXPECT_EQ(texture->getParams().d_minFilter, 0u);
        EXPECT_EQ(texture->getParams().d_maxLevels, 2u);
    }

    // A changed image is built again and drawn as it is now.
    fillImage(*image, [](std::uint32_t, std::uint32_t) { return Rgba{0, 200, 100, 255}; });
    // Writing new pixels into the image unbuilds its tiled image; the render below rebuilds it.
    EXPECT_FALSE(raster->isBuilt());
    pixelProjection();
    clearTo(kBackground);
    ASSERT_TRUE(picture->render(&d_window));
    EXPECT_TRUE(raster->isBuilt());
    const Pixels seen = readBack(0, 0, kWidth, kHeight);
    // 255 and 258 straddle the 256-pixel tile seam, and 290 and 297 lie in the small tiles, so
    // every tile must show the new colour; 301 is past the 300-pixel width.
    for (int x : {5, 150, 255, 258, 290, 297})
        EXPECT_TRUE(near(seen.at(x, 100), 0, 200, 100, 2)) << x << " " << writePpm(seen, "raster_changed");
    EXPECT_TRUE(near(seen.at(301, 100), kBackground, 0));
}

TEST(RasterObj, BoundsAreThePlacedCorners)
{
    Held<Image> image(new Image());
    ASSERT_TRUE(image->allocate(300, 200, 24));
    struct Case {
        const char* name;
        float m[16];
        double min[3], max[3];
    };
    // Bounds come from the four transformed image corners: "moved and scaled" gives x = 2u + 10
    // over 10..610 and y = 0.5v - 20 over -20..80; "turned" gives x = -v and y = u; "tilted" gives
    // z = v + 5 over 5..205; and w = 2 halves the extent to 150x100.
    const Case cases[] = {
        {"unit", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0}, {300, 200, 0}},
        {"moved and scaled", {2, 0, 0, 10, 0, 0.5f, 0, -20, 0, 0, 1, 3, 0, 0, 0, 1}, {10, -20, 3}, {610, 80, 3}},
        {"turned", {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {-200, 0, 0}, {0, 300, 0}},
        {"tilted", {1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 0, 1}, {0, 0, 5}, {300, 200, 205}},
        {"projective", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}, {0, 0, 0}, {150, 100, 0}},
    };
    for (const Case& c : cases) {
        Held<RasterObj> picture(new RasterObj());
        picture->setImage(image.get());
        picture->setMatrix(c.m);
        const BoundingBox3<double> box = picture->getBounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(box.d_min[i], c.min[i]) << c.name << " axis " << i;
            EXPECT_DOUBLE_EQ(box.d_max[i], c.max[i]) << c.name << " axis " << i;
        }
    }
    Held<RasterObj> empty(new RasterObj());
    // A picture with no image has no valid bounds.
    EXPECT_FALSE(empty->getBounds().isValid());
}

TEST(RasterObj, PicturesOfOneImageShareItsTiledImage)
{
    Held<Image> image(new Image());
    ASSERT_TRUE(image->allocate(8, 8, 24));
    Held<RasterObj> first(new RasterObj()), second(new RasterObj());
    first->setCompress(false);
    first->setMaxLevels(4);
    first->setImage(image.get());
    second->setImage(image.get());
    ASSERT_NE(first->getRasterImg(), nullptr);
    EXPECT_EQ(first->getRasterImg(), second->getRasterImg());
    // Both pictures hold the single tiled image made for this image.
    EXPECT_EQ(first->getRasterImg()->refCount(), 2);
    // The latest picture to take it set its settings.
    EXPECT_TRUE(first->getRasterImg()->params().d_compress);
    EXPECT_EQ(first->getRasterImg()->params().d_maxLevels, TextureParams::kAllLevels);

    // A change of the tiled image reaches the pictures.
    const std::uint32_t before = first->stamp();
    // Marking the tiled image modified must raise the picture's stamp, so a change to the tiles is
    // seen by every picture that shows them.
    first->getRasterImg()->setModified(Modifiable::kAll);
    EXPECT_GT(first->stamp(), before);

    second->setImage(nullptr);
    EXPECT_EQ(second->getRasterImg(), nullptr);
    // Setting a null image releases second's hold, leaving first's only.
    EXPECT_EQ(first->getRasterImg()->refCount(), 1);
    // forImage returns the tiled image already kept for this image rather than building another.
    Held<RasterImg> again(RasterImg::forImage(image.get()));
    EXPECT_EQ(again.get(), first->getRasterImg());
}

}  // namespace
