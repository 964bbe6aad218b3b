#include "scene3d/surface/VirtualRenderSurface.h"

#include "scene3d/surface/FixedSizeGenerator.h"
#include "scene3d/view/ISceneLayout.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>

namespace {
// Tiles drawn in the high half, tiles in all in the low half: one atomic, so
// that a reader on another thread always sees a pair from the same moment.
std::atomic<std::uint64_t> s_progress{0};

// Resets the progress however the render ends.
struct ProgressScope {
    explicit ProgressScope(std::uint32_t total) { s_progress = total; }
    ~ProgressScope() { s_progress = 0; }
};
}  // namespace

VirtualRenderSurface::Progress VirtualRenderSurface::progress()
{
    const std::uint64_t p = s_progress.load();
    return {static_cast<std::uint32_t>(p >> 32), static_cast<std::uint32_t>(p)};
}

VirtualRenderSurface::VirtualRenderSurface(ConcreteRenderSurface* backing)
{
    setBackingSurface(backing);
}

VirtualRenderSurface::~VirtualRenderSurface()
{
    // Leaves the group while the backing surface can still stand in for it.
    setBackingSurface(nullptr);
}

void VirtualRenderSurface::setBackingSurface(ConcreteRenderSurface* backing)
{
    if (backing == d_backing) return;
    leaveSharedContext();
    if (backing) backing->ref();
    ConcreteRenderSurface* old = d_backing;
    d_backing = backing;
    if (old) old->unref();
    if (backing) shareWith(backing);
}

bool VirtualRenderSurface::makeCurrent()
{
    return d_backing && d_backing->makeCurrent();
}

bool VirtualRenderSurface::beginDrawing()
{
    return d_backing && d_backing->beginDrawing();
}

bool VirtualRenderSurface::endDrawing()
{
    return d_backing && d_backing->endDrawing();
}

GLExtensions* VirtualRenderSurface::getExtensions()
{
    return d_backing ? d_backing->getExtensions() : nullptr;
}

IRenderContext* VirtualRenderSurface::getRenderContext()
{
    return d_backing ? d_backing->getRenderContext() : nullptr;
}

void VirtualRenderSurface::swapBuffers()
{
    if (d_backing) d_backing->swapBuffers();
}

void VirtualRenderSurface::setSwapInterval(int interval)
{
    if (d_backing) d_backing->setSwapInterval(interval);
}

int VirtualRenderSurface::getSwapInterval()
{
    return d_backing ? d_backing->getSwapInterval() : 1;
}

float VirtualRenderSurface::readDepth(std::uint32_t x, std::uint32_t y)
{
    return d_backing ? d_backing->readDepth(x, y) : -1.0f;
}

bool VirtualRenderSurface::setViewport(const Viewport& viewport)
{
    if (!d_currentTile || !d_currentClip) return false;
    std::optional<Viewport> visible = Viewport::intersect(viewport, *d_currentClip);
    if (!visible || !makeCurrent()) return false;
    const int dx = static_cast<int>(d_currentTile->d_x0);
    const int dy = static_cast<int>(d_currentTile->d_y0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(visible->d_x - dx, visible->d_y - dy, visible->d_width, visible->d_height);
    // A viewport past GL's limits (an export wider than the largest viewport)
    // would be clamped and distort the picture: GL gets the drawn part as its
    // viewport, and projections are adjusted to map the whole onto it.
    const std::pair<std::uint32_t, std::uint32_t> limit = d_backing->maxViewportDims();
    const auto fits = [](long long origin, long long size, std::uint32_t max) {
        return size <= static_cast<long long>(max) && origin >= -static_cast<long long>(max) &&
               origin + size <= static_cast<long long>(max);
    };
    d_adjusted = !fits(viewport.d_x - dx, viewport.d_width, limit.first) ||
                 !fits(viewport.d_y - dy, viewport.d_height, limit.second);
    if (!d_adjusted) {
        glViewport(viewport.d_x - dx, viewport.d_y - dy, viewport.d_width, viewport.d_height);
        return true;
    }
    glViewport(visible->d_x - dx, visible->d_y - dy, visible->d_width, visible->d_height);
    // ndc' = ndc * W / w + (2 (X - x) + W) / w - 1 on each axis, for the
    // viewport (X, W) and the drawn part (x, w).
    const double sx = double(viewport.d_width) / visible->d_width;
    const double sy = double(viewport.d_height) / visible->d_height;
    const double tx = (2.0 * (double(viewport.d_x) - visible->d_x) + viewport.d_width) / visible->d_width - 1.0;
    const double ty = (2.0 * (double(viewport.d_y) - visible->d_y) + viewport.d_height) / visible->d_height - 1.0;
    const double adjustment[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
    std::copy(adjustment, adjustment + 16, d_adjustment);
    return true;
}

bool VirtualRenderSurface::render(const Viewport& viewport)
{
    if (!d_layout || !d_backing || !prepareFrame()) return false;
    FrameEnd frame(this);  // every tile is drawn inside the one frame begun here
    auto backing = d_backing->getSize();
    if (d_tiles.size() == 0 || d_tilesWidth != d_width || d_tilesHeight != d_height ||
        d_tilesBackingWidth != backing.first || d_tilesBackingHeight != backing.second) {
        d_tiles = TileList();
        FixedSizeGenerator across(backing.first), up(backing.second);
        if (!d_tiles.makeTiles(d_width, d_height, 1, 1, backing.first, backing.second, across, up)) return false;
        d_tilesWidth = d_width;
        d_tilesHeight = d_height;
        d_tilesBackingWidth = backing.first;
        d_tilesBackingHeight = backing.second;
    }
    auto rectOf = [](const TileList::Tile& tile) {
        return Viewport(static_cast<int>(tile.d_x0), static_cast<int>(tile.d_y0),
                        static_cast<int>(tile.d_x1 - tile.d_x0 + 1), static_cast<int>(tile.d_y1 - tile.d_y0 + 1));
    };
    std::uint32_t total = 0;
    for (const TileList::Tile& tile : d_tiles.tiles())
        if (Viewport::intersect(rectOf(tile), viewport)) ++total;
    ProgressScope progress(total);
    for (const TileList::Tile& tile : d_tiles.tiles()) {
        const Viewport rect = rectOf(tile);
        std::optional<Viewport> part = Viewport::intersect(rect, viewport);
        if (!part) continue;
        d_currentTile = tile;
        d_currentClip = part;
        d_layout->bind(this);
        copyTile(tile, Viewport(part->d_x - rect.d_x, part->d_y - rect.d_y, part->d_width, part->d_height), *part);
        s_progress += std::uint64_t(1) << 32;
    }
    d_currentTile.reset();
    d_currentClip.reset();
    return frame.end();
}
