// Exports of a model scene cull each tile against the part of the view it
// shows; the picture must be the one the un-culled export gives, and the next
// frame on screen must cull for the whole view again.
#include "MvRecords.h"
#include "PixelCheck.h"
#include "XTestWindow.h"

#include "mv/ModelScene.h"
#include "scene3d/surface/RenderFile.h"
#include "scene3d/surface/RenderWindow.h"
#include "scene3d/view/ISceneLayout.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kBase = 95000;
enum : std::uint32_t { kScene, kCam, kBack, kProps, kFirstDisplay, kActor = kFirstDisplay + 400 };

class TileCullingGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerMvKeys(); }

    void SetUp() override
    {
        ASSERT_TRUE(d_x.ok()) << "no X display";
        ASSERT_TRUE(d_window->createWindowContext(d_x.native(), nullptr));
        d_window->setSize(128, 128);
        d_dir = fs::temp_directory_path() / ("vistrel-tiles-" + std::to_string(::getpid()));
        fs::create_directories(d_dir);

        // A perspective view over a field of coloured squares, thick lines and
        // large points, some of them straddling tile borders.
        BatchBuilder b;
        b.create(kModelSceneKey, kBase + kScene).create(kPerspectiveKey, kBase + kCam);
        b.create(kBackgroundKey, kBase + kBack).create(kDrawPropsKey, kBase + kProps);
        b.update(kBase + kBack).byte(1).byte(1).byte(1);
        f32s(b, {0.1f, 0.1f, 0.15f, 1.0f});
        b.f64(1.0).i32(0);
        // Up is at right angles to the view direction, as callers give it.
        b.update(kBase + kCam).f64s({0, -30, 40, 0, 0, 0, 0, 0.8, 0.6, 1, 200, 1, 0, 0, 0.8});
        b.update(kBase + kProps).byte(1).byte(0).byte(0).byte(0).byte(1);
        sceneUpdate(b, kBase + kScene, kBase + kCam, kBase + kBack, kBase + kProps);
        ASSERT_EQ(run(b, 8), "");

        std::vector<std::uint32_t> ids;
        std::uint32_t n = kFirstDisplay;
        for (int i = -10; i < 10; ++i)
            for (int j = -10; j < 10; ++j, ++n) {
                GeomRecord g;
                const float r = float((i + 10) % 5) / 4, gr = float((j + 10) % 4) / 3;
                g.rect(i * 2.0, j * 2.0, i * 2.0 + 1.6, j * 2.0 + 1.6, 0, {r, gr, 0.5f, 1});
                if ((i + j) % 7 == 0) {
                    PrimRecord line;
                    line.rgba = {1, 1, 1, 1};
                    line.lineWidth = 9;
                    line.verts = {{i * 2.0, j * 2.0, 0.5}, {i * 2.0 + 2.0, j * 2.0 + 1.0, 0.5}};
                    g.lines.push_back(line);
                    PrimRecord point;
                    point.rgba = {1, 1, 0, 1};
                    point.pointSize = 12;
                    point.verts = {{i * 2.0 + 1.0, j * 2.0 + 1.9, 1.0}};
                    g.points.push_back(point);
                }
                BatchBuilder d;
                d.create(kGeomKey, kBase + n);
                geomUpdate(d, kBase + n, g);
                ASSERT_EQ(run(d, 2), "");
                ids.push_back(kBase + n);
            }
        BatchBuilder add;
        add.call(kModelSceneKey, kBase + kScene, 2).u32(std::uint32_t(ids.size()));
        for (std::uint32_t id : ids) add.u32(id);
        ASSERT_EQ(run(add, 1), "");

        // A renderable too: white squares floating over the near left part of
        // the field, away from the far right where an export ends.
        BatchBuilder actor;
        actor.create(kActorKey, kBase + kActor);
        for (int k = 0; k < 3; ++k) {
            actor.call(kActorKey, kBase + kActor, 9);
            f32s(actor, {1, 1, 1, 1});
            const double x = -14.0 + 4 * k;
            actor.f64s({0, 0, 1, x, -12, 2, x + 2, -12, 2, x + 2, -10, 2, x, -10, 2});
        }
        actor.call(kActorKey, kBase + kActor, 1);
        actor.call(kModelSceneKey, kBase + kScene, 0).u32(1).u32(kBase + kActor);
        ASSERT_EQ(run(actor, 6), "");
        d_layout->insertLayer(&scene(), 0, true);
    }

    void TearDown() override
    {
        d_layout->unref();
        for (std::uint32_t n = 0; n <= kActor; ++n) NativeManager::deleteObject(kBase + n);
        d_window->unref();
        std::error_code error;
        fs::remove_all(d_dir, error);
    }

    ModelScene& scene() const
    {
        return *TransferStream::castObject<ModelScene>(NativeManager::lookupObject(kBase + kScene));
    }

    std::string exportView(bool tileCulling, const std::string& name, std::uint32_t width, std::uint32_t height,
                           RenderWindow* backing = nullptr)
    {
        scene().setTileCulling(tileCulling);
        auto* file = new RenderFile(backing ? backing : d_window);
        file->setSceneLayout(d_layout);
        file->setSize(width, height);
        const std::string path = (d_dir / name).string();
        EXPECT_TRUE(file->renderToFile(path, nullptr));
        file->unref();
        return path;
    }

    static std::string bytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    XTestWindow d_x{128, 128};
    RenderWindow* d_window = new RenderWindow;
    ISceneLayout* d_layout = new ISceneLayout;
    fs::path d_dir;
};

TEST_F(TileCullingGL, CulledExportEqualsTheUnculledOne)
{
    struct Case {
        std::uint32_t width, height;
    } cases[] = {{700, 450}, {129, 300}};  // 6 x 4 tiles; a one-pixel tile column
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::uint64_t before = scene().selectionCount();
        const std::string culled = exportView(true, "culled.bmp", c.width, c.height);
        const std::uint64_t tiles = ((c.width + 127) / 128) * ((c.height + 127) / 128);
        EXPECT_EQ(scene().selectionCount() - before, tiles);  // one selection per tile

        const std::uint64_t middle = scene().selectionCount();
        const std::string whole = exportView(false, "whole.bmp", c.width, c.height);
        EXPECT_LE(scene().selectionCount() - middle, 1u);  // one for the whole view

        const std::string a = bytesOf(culled), b = bytesOf(whole);
        ASSERT_GT(a.size(), std::size_t(c.width) * c.height * 3);
        EXPECT_TRUE(a == b) << "tile-culled export differs: " << culled << " vs " << whole;
    }
}

TEST_F(TileCullingGL, TheNextFrameOnScreenSeesTheWholeViewAgain)
{
    // A layer above the scene reads each window frame back before the swap.
    struct Probe : Layer {
        explicit Probe(RenderSurface* window) : d_window(window) {}
        bool bind(RenderSurface* surface) override
        {
            if (!IBindable::bind(surface)) return false;
            if (surface == d_window) d_seen = readBack(0, 0, 128, 128);
            return true;
        }
        RenderSurface* d_window;
        Pixels d_seen;
    };
    auto* probe = new Probe(d_window);
    d_layout->insertLayer(probe, 1, true);
    d_window->setSceneLayout(d_layout);
    ASSERT_TRUE(d_window->render());
    const Pixels before = probe->d_seen;
    // The same size through a smaller window: the camera's viewport stays, so
    // nothing but the scene itself can know that the view must be culled anew.
    XTestWindow small(64, 64);
    auto* backing = new RenderWindow;
    ASSERT_TRUE(backing->createWindowContext(small.native(), d_window));
    backing->setSize(64, 64);
    exportView(true, "between.png", 128, 128, backing);
    backing->unref();
    ASSERT_TRUE(d_window->render());
    const Pixels after = probe->d_seen;
    ASSERT_EQ(before.rgba.size(), std::size_t(128 * 128 * 4));
    EXPECT_TRUE(before.rgba == after.rgba)
        << writePpm(before, "tiles_before") << " vs " << writePpm(after, "tiles_after");
    d_window->setSceneLayout(nullptr);
    probe->unref();
}

}  // namespace
