/*
 * Keeps one RasterImg per image in a table and builds its tiles lazily. build reads the context's
 * texture size limit, lets a TileList cut the image into power-of-two or fixed-size tiles, uploads
 * one Texture per tile and records the image stamp, so later calls skip the work until the image
 * changes. draw builds first, then binds each tile that meets the requested pixel rectangle and
 * draws the overlapping part as a quad. The setters store values for tiles made later and push
 * them to the existing textures.
 */
#include "scene3d/image/RasterImg.h"

#include "scene3d/surface/FixedSizeGenerator.h"
#include "scene3d/gl/GLErrors.h"
#include "scene3d/image/IImage.h"
#include "scene3d/surface/PO2SizeGenerator.h"
#include "scene3d/surface/RenderSurface.h"
#include "scene3d/image/Texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <unordered_map>

namespace {

constexpr std::uint32_t kClampToEdge = 1;  // TextureParams wrap code

// Image -> its RasterImg; entries leave with their RasterImg. Never
// destroyed, as RasterImgs may go while the process ends.
std::unordered_map<const IImage*, RasterImg*>& registry()
{
    static auto* table = new std::unordered_map<const IImage*, RasterImg*>();
    return *table;
}

}  // namespace

RasterImg* RasterImg::forImage(IImage* image)
{
    // A repeat caller gets the existing RasterImg with one more reference. A first caller gets a
    // new one whose initial reference is its own. The table holds no reference, so the destructor
    // removes the entry.
    if (!image) return nullptr;
    auto found = registry().find(image);
    if (found != registry().end()) {
        found->second->ref();
        return found->second;
    }
    auto* raster = new RasterImg(image);
    registry()[image] = raster;
    return raster;
}

RasterImg::RasterImg(IImage* image) : d_image(image)
{
    d_image->ref();
}

RasterImg::~RasterImg()
{
    // Tiles are dropped before this reference to the image goes, so the image outlives the
    // textures made from it.
    registry().erase(d_image);
    dropTiles();
    d_image->unref();
}

bool RasterImg::isBuilt() const
{
    // The stamp check makes any change to the image since the build count as unbuilt, even while
    // d_built is still set.
    return d_built && d_builtStamp == d_image->stamp();
}

std::pair<std::uint32_t, std::uint32_t> RasterImg::size() const
{
    return d_built ? std::make_pair(d_width, d_height) : d_image->getSize();
}

void RasterImg::dropTiles()
{
    for (Texture* texture : d_textures) texture->unref();
    d_textures.clear();
    // With d_built cleared, the next build starts over even when the stamp is unchanged.
    d_tiles = TileList();
    d_built = false;
}

bool RasterImg::build(RenderSurface* surface)
{
    if (!surface) return false;
    if (isBuilt()) return true;
    dropTiles();
    // Deleting textures may have made another member of the group current.
    if (!surface->makeCurrent()) return false;
    // Clears earlier errors so the glGetError at the end reports only this build.
    drainGLErrors();

    // The stamp is taken before uploading. If the image changes meanwhile, the stored stamp falls
    // behind and the next call rebuilds.
    const std::uint32_t stamp = d_image->stamp();
    const auto size = d_image->getSize();
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    // A context that reports no positive limit gets no tiles.
    if (maximum <= 0) return false;
    const auto limit = static_cast<std::uint32_t>(maximum);
    bool tiled;
    // The same limit bounds both sides; only the size generator differs.
    if (surface->needsPowerOfTwo()) {
        PO2SizeGenerator generator;
        tiled = d_tiles.makeTiles(size.first, size.second, 1, 1, limit, limit, generator, generator);
    } else {
        FixedSizeGenerator generator(limit);
        tiled = d_tiles.makeTiles(size.first, size.second, 1, 1, limit, limit, generator, generator);
    }
    // Failure here leaves d_built false, so the next build or draw tries again.
    if (!tiled) return false;

    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_TEXTURE_2D);
    // Tiles share the reduced images of every level.
    const bool hadCache = d_image->hasLevelCache();
    d_image->setLevelCache(true);
    bool uploaded = true;
    for (const TileList::Tile& tile : d_tiles.tiles()) {
        auto* texture = new Texture(d_image, tile.d_x0, tile.d_y0, tile.d_usedWidth, tile.d_usedHeight);
        texture->setFilters(d_params.d_minFilter, d_params.d_magFilter);
        texture->setCompress(d_params.d_compress);
        texture->setMaxLevels(d_params.d_maxLevels);
        texture->setWrap(kClampToEdge, kClampToEdge);
        d_textures.push_back(texture);
        // bind sits on the left of && so it runs for every tile even after a failure, and every
        // tile that can upload does.
        uploaded = texture->bind(surface) && uploaded;
    }
    // Restores the caller's cache setting once all tiles are uploaded.
    d_image->setLevelCache(hadCache);
    glPopAttrib();

    // A failed tile is not retried until the image changes.
    d_built = true;
    d_builtStamp = stamp;
    d_width = size.first;
    d_height = size.second;
    // Tells the listeners that the tiles were rebuilt.
    setModified(kAll);
    // Reports false when any GL call since the drain failed or a tile did not upload, although the
    // tiles stay recorded as built.
    return glGetError() == GL_NO_ERROR && uploaded;
}

bool RasterImg::draw(RenderSurface* surface)
{
    // Bounds are inclusive: a 640 x 480 image draws 0..639 by 0..479. An empty image gives -1 and
    // meets no tile.
    const auto extent = size();
    return draw(surface, 0, 0, static_cast<std::int64_t>(extent.first) - 1,
                static_cast<std::int64_t>(extent.second) - 1);
}

bool RasterImg::draw(RenderSurface* surface, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
{
    if (!surface) return false;
    // The build result is ignored, so a partly failed build still draws the tiles it has; only an
    // unbuilt one stops here.
    build(surface);
    if (!d_built || !surface->makeCurrent()) return false;
    drainGLErrors();

    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_TEXTURE_2D);
    bool bound = true;
    for (std::size_t i = 0; i < d_tiles.size(); ++i) {
        const TileList::Tile& tile = d_tiles[i];
        const std::int64_t left = std::max<std::int64_t>(x0, tile.d_x0);
        const std::int64_t right = std::min<std::int64_t>(x1, tile.d_x1);
        const std::int64_t bottom = std::max<std::int64_t>(y0, tile.d_y0);
        const std::int64_t top = std::min<std::int64_t>(y1, tile.d_y1);
        // Tiles outside the bounds are skipped without binding.
        if (left > right || bottom > top) continue;
        if (!d_textures[i]->bind(surface)) {
            bound = false;
            continue;
        }
        // The texture holds exactly the tile's used rectangle.
        const double u0 = static_cast<double>(left - tile.d_x0) / tile.d_usedWidth;
        // Adding 1 turns the inclusive edge into a coordinate. A tile at x 0 with used width 256,
        // drawn for 0..127, gets u from 0 to 128 / 256 = 0.5.
        const double u1 = static_cast<double>(right + 1 - tile.d_x0) / tile.d_usedWidth;
        const double v0 = static_cast<double>(bottom - tile.d_y0) / tile.d_usedHeight;
        const double v1 = static_cast<double>(top + 1 - tile.d_y0) / tile.d_usedHeight;
        // One quad per tile as a four-vertex strip, in image pixels at z 0.
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2d(u0, v0);
        glVertex2d(static_cast<double>(left), static_cast<double>(bottom));
        glTexCoord2d(u1, v0);
        glVertex2d(static_cast<double>(right + 1), static_cast<double>(bottom));
        glTexCoord2d(u0, v1);
        glVertex2d(static_cast<double>(left), static_cast<double>(top + 1));
        glTexCoord2d(u1, v1);
        glVertex2d(static_cast<double>(right + 1), static_cast<double>(top + 1));
        glEnd();
    }
    glPopAttrib();
    return glGetError() == GL_NO_ERROR && bound;
}

void RasterImg::setFilters(std::uint32_t minFilter, std::uint32_t magFilter)
{
    d_params.d_minFilter = minFilter;
    d_params.d_magFilter = magFilter;
    // Existing textures change in place; tiles built later read d_params.
    for (Texture* texture : d_textures) texture->setFilters(minFilter, magFilter);
}

void RasterImg::setCompress(bool compress)
{
    d_params.d_compress = compress;
    for (Texture* texture : d_textures) texture->setCompress(compress);
}

void RasterImg::setMaxLevels(std::uint32_t levels)
{
    d_params.d_maxLevels = levels;
    for (Texture* texture : d_textures) texture->setMaxLevels(levels);
}

void RasterImg::setParams(const TextureParams& params)
{
    setFilters(params.d_minFilter, params.d_magFilter);
    setCompress(params.d_compress);
    setMaxLevels(params.d_maxLevels);
}
