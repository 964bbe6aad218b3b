// RasterImg: a whole image, however large, covered by a grid of textures,
// one per tile of a TileList, drawn as flat quads with one image pixel per
// unit of local coordinates: the image spans (0, 0) to (width, height) at
// z = 0.
//
// One RasterImg exists per image (forImage); everything that shows the image
// shares it. Tiles are power-of-two sized where the context needs it and at
// most GL_MAX_TEXTURE_SIZE on a side. The tiles are made again when the image
// changed since they were built (its stamp moved on).
//
// Layout: d_textures[i] holds tile d_tiles[i] (rows from the bottom, x
// fastest); each texture is made of the tile's used rectangle, so texture
// coordinates run over the used part.
#pragma once

#include "core/Modifiable.h"
#include "core/RefObject.h"
#include "scene3d/image/TextureParams.h"
#include "scene3d/surface/TileList.h"

#include <cstdint>
#include <utility>
#include <vector>

class IImage;
class RenderSurface;
class Texture;

class RasterImg : public RefObject, public Modifiable {
public:
    // The RasterImg of `image`, made on first use (one reference, the
    // caller's); null for no image.
    static RasterImg* forImage(IImage* image);
    ~RasterImg() override;

    // Makes the tiles and uploads their textures unless they are up to
    // date. False on a GL error or when a tile cannot be uploaded.
    bool build(RenderSurface* surface);
    // Draws the whole image into the current modelview space.
    bool draw(RenderSurface* surface);
    // Draws the part of the image inside the inclusive pixel bounds.
    bool draw(RenderSurface* surface, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    // Deletes the tile textures; the next draw builds them again. Deleting
    // may leave another context of the group current.
    void dropTiles();
    // Tiles exist for the image as it is now.
    bool isBuilt() const;

    // Applied to the tile textures too. Tiles always clamp to their edges.
    void setFilters(std::uint32_t minFilter, std::uint32_t magFilter);
    void setCompress(bool compress);
    void setMaxLevels(std::uint32_t levels);
    // Filters, compression and levels of `params`.
    void setParams(const TextureParams& params);
    const TextureParams& params() const { return d_params; }

    IImage* image() const { return d_image; }
    // The size the tiles were built for; the image's size before that.
    std::pair<std::uint32_t, std::uint32_t> size() const;
    const TileList& tiles() const { return d_tiles; }
    const std::vector<Texture*>& textures() const { return d_textures; }

private:
    explicit RasterImg(IImage* image);

    IImage* d_image;  // counted
    TextureParams d_params;
    TileList d_tiles;
    std::vector<Texture*> d_textures;  // counted, one per tile
    bool d_built = false;              // d_tiles and d_textures were made
    std::uint32_t d_builtStamp = 0;    // the image's stamp when they were
    std::uint32_t d_width = 0;         // the image's size when they were
    std::uint32_t d_height = 0;
};
