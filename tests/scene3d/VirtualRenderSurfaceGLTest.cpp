// A virtual surface larger than its backing window renders tile by tile and
// gives the same picture as one render of the whole.
#include "PixelCheck.h"
#include "TestLayouts.h"
#include "XTestWindow.h"

#include "scene3d/view/ISceneLayout.h"
#include "scene3d/surface/RenderWindow.h"
#include "scene3d/surface/VirtualRenderSurface.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Collects each drawn tile into one picture of the whole surface.
class Collector : public VirtualRenderSurface {
public:
    using VirtualRenderSurface::VirtualRenderSurface;
    void copyTile(const TileList::Tile& tile, const Viewport& inTile, const Viewport& onSurface) override
    {
        d_sizes.push_back({tile.d_usedWidth, tile.d_usedHeight});
        Pixels p = readBack(inTile.d_x, inTile.d_y, inTile.d_width, inTile.d_height);
        for (int y = 0; y < inTile.d_height; ++y)
            std::memcpy(
                &d_picture.rgba[4 * (static_cast<std::size_t>(onSurface.d_y + y) * d_picture.width + onSurface.d_x)],
                p.at(0, y), 4 * static_cast<std::size_t>(inTile.d_width));
    }
    Pixels d_picture;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> d_sizes;
};

TEST(VirtualRenderSurface, TiledRenderEqualsOneRender)
{
    XTestWindow small(512, 512), large(1000, 700);
    ASSERT_TRUE(small.ok() && large.ok()) << "no X display";

    // The reference: the whole picture in one window, read before the swap.
    auto* layout = new PatternLayout;
    Pixels reference;
    auto* grab = new Grab(layout, &reference);
    auto* whole = new RenderWindow;
    ASSERT_TRUE(whole->createWindowContext(large.native(), nullptr));
    whole->setSize(1000, 700);
    whole->setSceneLayout(grab);
    grab->unref();
    ASSERT_TRUE(whole->render());
    ASSERT_EQ(reference.width, 1000);

    // The same picture through a 512 x 512 window.
    auto* backing = new RenderWindow;
    ASSERT_TRUE(backing->createWindowContext(small.native(), nullptr));
    backing->setSize(512, 512);
    auto* virt = new Collector(backing);
    backing->unref();  // the virtual surface holds it
    EXPECT_EQ(virt->getSharedContext(), backing->getSharedContext());
    virt->setSize(1000, 700);
    virt->setSceneLayout(layout);
    layout->unref();
    virt->d_picture.width = 1000;
    virt->d_picture.height = 700;
    virt->d_picture.rgba.assign(1000 * 700 * 4, 0);
    ASSERT_TRUE(virt->render());

    using Size = std::pair<std::uint32_t, std::uint32_t>;
    EXPECT_EQ(virt->d_sizes, (std::vector<Size>{{512, 512}, {488, 512}, {512, 188}, {488, 188}}));
    int bad = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 1000; ++x) {
            const std::uint8_t* r = reference.at(x, y);
            if (!near(virt->d_picture.at(x, y), r[0], r[1], r[2], 1)) ++bad;
        }
    EXPECT_EQ(bad, 0) << writePpm(virt->d_picture, "virtual_tiled") << " vs " << writePpm(reference, "virtual_whole");

    // Only the tiles that meet a requested viewport are drawn.
    virt->d_sizes.clear();
    ASSERT_TRUE(virt->render(Viewport(600, 100, 100, 50)));
    EXPECT_EQ(virt->d_sizes, (std::vector<Size>{{488, 512}}));

    // The tile list is kept while the sizes stay, and made anew when they change.
    const TileList* before = &virt->tiles();
    EXPECT_EQ(before->size(), 4u);
    virt->setSize(1024, 512);
    virt->d_picture.width = 1024;
    virt->d_picture.height = 512;
    virt->d_picture.rgba.assign(1024 * 512 * 4, 0);
    virt->d_sizes.clear();
    ASSERT_TRUE(virt->render());
    EXPECT_EQ(virt->d_sizes, (std::vector<Size>{{512, 512}, {512, 512}}));

    EXPECT_EQ(virt->readDepth(5, 5), backing->readDepth(5, 5));
    virt->unref();
    whole->unref();
}

TEST(VirtualRenderSurface, WithoutBackingNothingRenders)
{
    struct Lone : VirtualRenderSurface {
        void copyTile(const TileList::Tile&, const Viewport&, const Viewport&) override { ++copies; }
        int copies = 0;
    } lone;
    auto* layout = new PatternLayout;
    lone.setSceneLayout(layout);
    layout->unref();
    lone.setSize(10, 10);
    EXPECT_FALSE(lone.render());
    EXPECT_EQ(lone.copies, 0);
    EXPECT_EQ(lone.readDepth(0, 0), -1.0f);
    EXPECT_EQ(lone.getSwapInterval(), 1);
    EXPECT_FALSE(lone.setViewport(Viewport(0, 0, 1, 1)));
}

}  // namespace
