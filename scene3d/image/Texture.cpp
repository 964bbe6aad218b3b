/*
 * Keeps a rectangle of an image uploaded into the GL texture that d_resource holds, redoing only
 * the work a change calls for. onBind must make the texture in the surface's group before bind can
 * use it, and onBind and release clear the upload state when the texture leaves a group. bind
 * takes the held image, or fetches it by source name, and uploads when nothing is uploaded or the
 * image's stamp moved on; it then applies filters and wrap when they are flagged unset. Filter and
 * wrap setters flag only the parameters, a new rectangle only the upload, and compression, level
 * count or image changes clear everything.
 */
#include "scene3d/image/Texture.h"

#include "scene3d/gl/GLErrors.h"
#include "scene3d/gl/GLExtensions.h"
#include "scene3d/image/IImage.h"
#include "scene3d/image/Image.h"
#include "scene3d/image/ImageManager.h"
#include "scene3d/surface/RenderSurface.h"
#include "scene3d/gl/SharedContext.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr std::uint32_t kCatmullRom = 4;  // IImage::rescaled filter code

std::uint32_t roundHalfUp(double value)
{
    return static_cast<std::uint32_t>(std::floor(value + 0.5));
}

// Counts the right shifts that bring x down to 1: 300 gives 8 (256 <= 300 < 512), while 0 and 1
// give 0.
std::uint32_t floorLog2(std::uint32_t x)
{
    std::uint32_t n = 0;
    while (x > 1) {
        x >>= 1;
        ++n;
    }
    return n;
}

// GL takes pixel maps of power-of-two sizes only; the tail maps to `fill`.
void setPixelMap(GLenum map, const std::vector<float>& values, float fill)
{
    // An empty palette channel leaves that GL map as it was.
    if (values.empty()) return;
    std::vector<float> padded(values);
    // Rounds the entry count up to a power of two: 200 entries become 256, the added 56 set to
    // `fill`, and 256 stays 256.
    std::size_t size = 1;
    while (size < padded.size()) size <<= 1;
    padded.resize(size, fill);
    glPixelMapfv(map, static_cast<GLsizei>(padded.size()), padded.data());
}

}  // namespace

Texture::Texture(IImage* image, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
    : d_x(x), d_y(y), d_width(width), d_height(height)
{
    RefObject::assign(d_image, image);
}

Texture::Texture(const std::string& sourceName) : d_sourceName(sourceName) {}

// Only the image reference is dropped here; d_resource deletes the GL texture in its own
// destructor.
Texture::~Texture()
{
    if (d_image) d_image->unref();
}

// The next bind then uploads everything again and sets the filters and wrap afresh.
void Texture::clearFlags()
{
    d_uploaded = false;
    d_parametersSet = false;
    d_mipmapped = false;
}

void Texture::onBind(SharedContext* context)
{
    // A context that has lost the resource counts as another group, so a new name is made there.
    if (context && d_resource.d_context == context && context->hasResource(&d_resource)) return;
    // Does nothing when no texture exists or it has no group. The flags are cleared because a new
    // name has no contents, and a null context leaves the texture deleted.
    d_resource.release(d_resource.d_context);
    clearFlags();
    if (context) d_resource.create(context);
}

void Texture::release(SharedContext* context)
{
    // Only the group that owns the texture deletes it; the bindable side is released for any
    // group.
    if (context && d_resource.d_context == context) {
        d_resource.release(context);
        clearFlags();
    }
    IBindable::release(context);
}

bool Texture::bind(RenderSurface* surface)
{
    // Also fails when onBind could not make a texture, for example when its group could not be
    // made current.
    if (!IBindable::bind(surface) || !d_resource.exists()) return false;
    glBindTexture(GL_TEXTURE_2D, d_resource.d_textureId);

    IImage* image = d_image;
    if (image) {
        image->ref();
    } else if (!d_uploaded) {
        // With no image and no name there is nothing to upload. Once something is uploaded, a
        // missing image leaves the texture as it is.
        if (d_sourceName.empty()) return false;
        image = ImageManager::getImage(d_sourceName, true);
        if (!image) return false;
    }
    // Without an image an uploaded texture is kept as it is.
    bool ok = true;
    // A failed upload skips the parameters and makes bind return false.
    if (image && (!d_uploaded || image->stamp() != d_uploadedStamp)) ok = upload(surface, *image);
    if (ok && !d_parametersSet) setParameters();
    if (image) image->unref();
    return ok;
}

bool Texture::upload(RenderSurface* surface, IImage& source)
{
    const std::uint32_t stamp = source.stamp();
    // Cleared first, so any early return below leaves the texture marked as not uploaded.
    d_uploaded = false;

    // The rectangle, cut to the image.
    const auto size = source.getSize();
    // Cuts the rectangle to the image: for a 100 x 80 image with d_x 90 and width kToEdge, x is 90
    // and w is 10; with d_x 120, x is 100 and w is 0, so nothing is uploaded.
    std::uint32_t x = std::min(d_x, size.first);
    std::uint32_t y = std::min(d_y, size.second);
    std::uint32_t w = std::min(size.first - x, d_width);
    std::uint32_t h = std::min(size.second - y, d_height);
    if (w == 0 || h == 0 || source.getComponents() == 0) return false;  // nothing GL can take

    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    if (maximum <= 0) return false;
    const auto limit = static_cast<std::uint32_t>(maximum);
    double sx = 1.0, sy = 1.0;
    // Scale factors bring each side to the power of two that nextPowerOfTwo gives, capped at the
    // GL limit. Otherwise only sides over the limit shrink: w 5000 with limit 4096 gives sx
    // 0.8192.
    if (surface->needsPowerOfTwo()) {
        sx = static_cast<double>(std::min(ResourceSharer::nextPowerOfTwo(w), limit)) / w;
        sy = static_cast<double>(std::min(ResourceSharer::nextPowerOfTwo(h), limit)) / h;
    } else {
        if (w > limit) sx = static_cast<double>(limit) / w;
        if (h > limit) sy = static_cast<double>(limit) / h;
    }

    IImage* image = &source;
    Image* scaled = nullptr;
    // The whole image is rescaled and the rectangle is scaled with it, then cut to the new size so
    // rounding cannot run past the edge. For a whole 10000 x 2000 image at limit 4096, the image
    // becomes 4096 x 2000 and w becomes 4096.
    if (sx != 1.0 || sy != 1.0) {
        scaled = source.rescaled(roundHalfUp(size.first * sx), roundHalfUp(size.second * sy), kCatmullRom);
        if (!scaled) return false;
        image = scaled;
        const auto scaledSize = scaled->getSize();
        x = std::min(roundHalfUp(x * sx), scaledSize.first);
        y = std::min(roundHalfUp(y * sy), scaledSize.second);
        w = std::min(roundHalfUp(w * sx), scaledSize.first - x);
        h = std::min(roundHalfUp(h * sy), scaledSize.second - y);
    }
    const auto imageSize = image->getSize();
    d_imageWidth = imageSize.first;
    d_imageHeight = imageSize.second;

    GLint alignment = 4;
    GLboolean mapColor = GL_FALSE;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetBooleanv(GL_MAP_COLOR, &mapColor);
    const std::uint32_t rowAlignment = image->getAlignment();
    if (rowAlignment == 1 || rowAlignment == 2 || rowAlignment == 4 || rowAlignment == 8)
        glPixelStorei(GL_UNPACK_ALIGNMENT, static_cast<GLint>(rowAlignment));
    // Colour-index pixels become RGBA through the pixel maps. Unused map entries give black colour
    // and opaque alpha.
    const IImage::Palette* palette = image->getFormat() == IImage::kColorIndex ? image->getPalette() : nullptr;
    if (palette) {
        glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
        setPixelMap(GL_PIXEL_MAP_I_TO_R, palette->d_red, 0.0f);
        setPixelMap(GL_PIXEL_MAP_I_TO_G, palette->d_green, 0.0f);
        setPixelMap(GL_PIXEL_MAP_I_TO_B, palette->d_blue, 0.0f);
        setPixelMap(GL_PIXEL_MAP_I_TO_A, palette->d_alpha, 1.0f);
    }

    std::uint32_t levels = 0;
    GLExtensions* extensions = surface->getExtensions();
    // Compression is tried only when asked for and the surface's extensions offer S3TC. If no
    // level succeeds, the message is printed and the upload is redone uncompressed.
    if (d_params.d_compress && extensions && extensions->d_s3tc) {
        levels = uploadLevels(*image, x, y, w, h, true);
        if (levels == 0) {
            std::printf("Texture compression failed.  Using no compression.\n");
            std::fflush(stdout);
            levels = uploadLevels(*image, x, y, w, h, false);
        }
    } else {
        levels = uploadLevels(*image, x, y, w, h, false);
    }

    // Restored before the level check, so a failed upload also leaves the GL state as it found it
    // and releases the rescaled copy.
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelTransferi(GL_MAP_COLOR, mapColor);
    if (scaled) scaled->unref();
    if (levels == 0) return false;

    // Sampling stops at the last level made, so a short chain stays complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    d_levels = levels;
    d_mipmapped = levels > 1;
    d_textureWidth = w;
    d_textureHeight = h;
    d_uploaded = true;
    // The minimum filter depends on d_mipmapped, so the next bind applies filters and wrap again.
    d_parametersSet = false;
    // The stamp was read before the pixels, so a change made during the upload still differs at
    // the next bind.
    d_uploadedStamp = stamp;
    setModified(kAll);
    return true;
}

std::uint32_t Texture::uploadLevels(IImage& image, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                    std::uint32_t height, bool compress)
{
    // Uses the component count (1 to 4) as the GL internal format. Compression replaces only 3
    // (DXT1) and 4 (DXT5).
    GLint internalFormat = static_cast<GLint>(image.getComponents());
    if (internalFormat == 0) return 0;
    if (compress && internalFormat == 3) internalFormat = GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    if (compress && internalFormat == 4) internalFormat = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;

    // Clears older errors so the checks in the loop see only this upload's calls.
    drainGLErrors();
    glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, GL_NICEST);
    const bool hadCache = image.hasLevelCache();
    // The image's level cache is on for the loop and put back to its former setting afterwards.
    image.setLevelCache(true);

    // A full chain ends at 1 x 1. For 300 x 200, floorLog2(300) + 1 gives 9 levels: 300x200,
    // 150x100, 75x50, 37x25, 18x12, 9x6, 4x3, 2x1 and 1x1.
    const std::uint32_t chain = floorLog2(std::max(width, height)) + 1;
    // A limit of 0 still uploads level 0.
    const std::uint32_t count = std::min(chain, std::max(d_params.d_maxLevels, 1u));
    std::uint32_t done = 0;
    for (std::uint32_t level = 0; level < count; ++level) {
        const std::uint32_t lw = std::max(width >> level, 1u);
        const std::uint32_t lh = std::max(height >> level, 1u);
        // Storage is defined with no data and then filled from the rectangle. The first failure
        // ends the loop, so `done` counts only the complete levels.
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), internalFormat, static_cast<GLsizei>(lw),
                     static_cast<GLsizei>(lh), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (glGetError() != GL_NO_ERROR) break;
        if (!image.copyToTexture(0, 0, x, y, lw, lh, level)) break;
        if (glGetError() != GL_NO_ERROR) break;
        ++done;
        if (lw == 1 && lh == 1) break;
    }
    image.setLevelCache(hadCache);
    return done;
}

void Texture::setParameters()
{
    // With mipmapped set the code selects a mipmap filter; otherwise it selects plain nearest or
    // linear.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    TextureParams::glMinFilter(d_params.d_minFilter, d_mipmapped));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, TextureParams::glMagFilter(d_params.d_magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, TextureParams::glWrap(d_params.d_wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, TextureParams::glWrap(d_params.d_wrapT));
    d_parametersSet = true;
}

void Texture::setFilters(std::uint32_t minFilter, std::uint32_t magFilter)
{
    // Changes only the sampling, so the image is not uploaded again.
    if (minFilter == d_params.d_minFilter && magFilter == d_params.d_magFilter) return;
    d_params.d_minFilter = minFilter;
    d_params.d_magFilter = magFilter;
    d_parametersSet = false;
}

void Texture::setWrap(std::uint32_t wrapS, std::uint32_t wrapT)
{
    if (wrapS == d_params.d_wrapS && wrapT == d_params.d_wrapT) return;
    d_params.d_wrapS = wrapS;
    d_params.d_wrapT = wrapT;
    d_parametersSet = false;
}

void Texture::setCompress(bool compress)
{
    // Compression shapes the GL storage, so the texture is uploaded again.
    if (compress == d_params.d_compress) return;
    d_params.d_compress = compress;
    clearFlags();
}

void Texture::setMaxLevels(std::uint32_t levels)
{
    // Fewer or more levels need a new upload.
    if (levels == d_params.d_maxLevels) return;
    d_params.d_maxLevels = levels;
    clearFlags();
}

// Leaves the upload state alone, so an uploaded texture stays as long as nothing else clears it.
void Texture::setLoadFromFile(bool load)
{
    d_params.d_loadFromFile = load;
    if (!load) {
        if (d_image) d_image->unref();
        d_image = nullptr;
    } else if (!d_image && !d_sourceName.empty()) {
        d_image = ImageManager::getImage(d_sourceName, true);
    }
}

void Texture::setImage(IImage* image)
{
    // The same image keeps its upload; a stamp change is caught by bind instead.
    if (image == d_image) return;
    RefObject::assign(d_image, image);
    clearFlags();
}

void Texture::setSourceRect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
{
    // Only the upload is redone; filters and wrap stay set.
    if (x == d_x && y == d_y && width == d_width && height == d_height) return;
    d_x = x;
    d_y = y;
    d_width = width;
    d_height = height;
    d_uploaded = false;
}
