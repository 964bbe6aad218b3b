/*
 * Wraps one FreeImage bitmap as an in-memory IImage. allocate, wrapPixels, load, rescaled, clone
 * and setBitmap each install their bitmap through replaceBitmap, which frees the previous one,
 * drops cached mipmap levels and rebuilds the float colour maps. Format, component type and
 * component queries match the bitmap's FreeImage type and depth against a fixed layout table. For
 * texture upload, copyToTexture asks levelImage for a box-reduced image of the wanted mipmap
 * level. That image may come from a per-level cache, which every setModified flushes. Its rows go
 * to glTexSubImage2D, with the unpack state saved and restored around the call.
 */
#include "scene3d/image/Image.h"

#include "platform/Platform.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <climits>
#include <cstdio>
#include <memory>

namespace {

// A function-local static is initialised once, so only the first Image constructed calls
// FreeImage_Initialise.
void initialiseFreeImage()
{
    // The library counts its own initialisations; one per process is ours.
    static const bool initialised = (FreeImage_Initialise(FALSE), true);
    (void)initialised;
}

// FreeImage's compiled byte order decides whether plain 24- and 32-bit bitmaps report BGR(A) or
// RGB(A).
constexpr bool kBGROrder = FREEIMAGE_COLORORDER == FREEIMAGE_COLORORDER_BGR;

bool isColorIndex(FIBITMAP* dib)
{
    return dib && FreeImage_GetImageType(dib) == FIT_BITMAP && FreeImage_GetBPP(dib) <= 8;
}

// How the pixels of each FreeImage type read in GL terms. Plain bitmaps
// have a row per depth; a depth or type not listed is "other" (format 0,
// type 0, no components).
struct PixelLayout {
    FREE_IMAGE_TYPE type;
    unsigned bitsPerPixel;  // plain bitmaps only; 0 for every other type
    std::uint32_t format;
    std::uint32_t componentType;
    std::uint32_t components;  // a colour index with transparency has 4
};

// Wide colour types keep red first whatever the host's byte colour order.
constexpr PixelLayout kPixelLayouts[] = {
    {FIT_BITMAP, 1, IImage::kColorIndex, IImage::kIndexByte, 3},
    {FIT_BITMAP, 4, IImage::kColorIndex, IImage::kIndexByte, 3},
    {FIT_BITMAP, 8, IImage::kColorIndex, IImage::kIndexByte, 3},
    {FIT_BITMAP, 24, kBGROrder ? IImage::kBGR : IImage::kRGB, IImage::kUnsignedByte, 3},
    {FIT_BITMAP, 32, kBGROrder ? IImage::kBGRA : IImage::kRGBA, IImage::kUnsignedByte, 4},
    {FIT_UINT16, 0, IImage::kSingleChannel, IImage::kUnsignedShort, 1},
    {FIT_INT16, 0, IImage::kSingleChannel, IImage::kShort, 1},
    {FIT_UINT32, 0, IImage::kSingleChannel, IImage::kUnsignedInt, 1},
    {FIT_INT32, 0, IImage::kSingleChannel, IImage::kInt, 1},
    {FIT_FLOAT, 0, IImage::kSingleChannel, IImage::kFloat, 1},
    {FIT_DOUBLE, 0, IImage::kSingleChannel, IImage::kDouble, 1},
    {FIT_COMPLEX, 0, IImage::kSingleChannel, IImage::kTypeNone, 0},
    {FIT_RGB16, 0, IImage::kRGB, IImage::kUnsignedShort, 3},
    {FIT_RGBA16, 0, IImage::kRGBA, IImage::kUnsignedShort, 4},
    {FIT_RGBF, 0, IImage::kRGB, IImage::kFloat, 3},
    {FIT_RGBAF, 0, IImage::kRGBA, IImage::kFloat, 4},
};

// Returned for a null bitmap or any type and depth pair missing from the table; a 16-bit plain
// bitmap, which allocate accepts, lands here and reports format 0.
constexpr PixelLayout kOtherLayout = {FIT_UNKNOWN, 0, IImage::kFormatOther, IImage::kTypeNone, 0};

// Linear search; non-bitmap types compare their depth as 0, so each matches its single row
// whatever its real depth.
const PixelLayout& layoutOf(FIBITMAP* dib)
{
    if (!dib) return kOtherLayout;
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
    const unsigned bitsPerPixel = type == FIT_BITMAP ? FreeImage_GetBPP(dib) : 0;
    for (const PixelLayout& layout : kPixelLayouts)
        if (layout.type == type && layout.bitsPerPixel == bitsPerPixel) return layout;
    return kOtherLayout;
}

// A palette image with transparency counts 4 components instead of the table's 3, matching the
// alpha map that replaceBitmap builds.
std::uint32_t componentsOf(FIBITMAP* dib)
{
    const PixelLayout& layout = layoutOf(dib);
    if (layout.format == IImage::kColorIndex && FreeImage_IsTransparent(dib)) return 4;
    return layout.components;
}

FREE_IMAGE_FILTER filterFor(std::uint32_t code)
{
    switch (code) {
    case 1:
        return FILTER_BICUBIC;
    case 2:
        return FILTER_BILINEAR;
    case 3:
        return FILTER_BSPLINE;
    case 4:
        return FILTER_CATMULLROM;
    case 5:
        return FILTER_LANCZOS3;
    default:
        return FILTER_BOX;
    }
}

// Colour-index bitmaps become 24-bit, or 32-bit when they have transparency.
// Takes ownership of `dib`; null when the conversion fails.
FIBITMAP* normalised(FIBITMAP* dib)
{
    // Anything not indexed, null included, passes through unchanged and still owned by the caller.
    if (!isColorIndex(dib)) return dib;
    FIBITMAP* converted = componentsOf(dib) == 4 ? FreeImage_ConvertTo32Bits(dib) : FreeImage_ConvertTo24Bits(dib);
    // The source is unloaded even when conversion fails, so the caller never frees dib afterwards.
    FreeImage_Unload(dib);
    return converted;
}

// FreeImage takes sides as int.
bool usableSide(std::uint32_t side)
{
    // Zero or anything above INT_MAX is refused, since the cast to int would give 0 or a negative
    // side.
    return side >= 1 && side <= static_cast<std::uint32_t>(INT_MAX);
}

// The depths of a plain bitmap; FreeImage would quietly make others 8 bits.
bool usableDepth(std::uint32_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// FreeImage reads and writes files through these, over a stream opened by
// platform::openRegularFile.
unsigned DLL_CALLCONV readFile(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<std::FILE*>(handle)));
}

unsigned DLL_CALLCONV writeFile(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(std::fwrite(buffer, size, count, static_cast<std::FILE*>(handle)));
}

int DLL_CALLCONV seekFile(fi_handle handle, long offset, int origin)
{
    return std::fseek(static_cast<std::FILE*>(handle), offset, origin);
}

long DLL_CALLCONV tellFile(fi_handle handle)
{
    return std::ftell(static_cast<std::FILE*>(handle));
}

FreeImageIO fileIO()
{
    FreeImageIO io;
    io.read_proc = &readFile;
    io.write_proc = &writeFile;
    io.seek_proc = &seekFile;
    io.tell_proc = &tellFile;
    return io;
}

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

// Halves once per level and floors at 1; levels of 32 or more skip the shift, which would be
// undefined for a 32-bit value. Example: side 300 at level 3 is 37, at level 9 it is 1.
std::uint32_t levelSide(std::uint32_t side, std::uint32_t level)
{
    const std::uint32_t s = level < 32 ? side >> level : 0;
    return s > 0 ? s : 1;
}

constexpr std::uint32_t kLevelFilter = 0;  // box: each level averages the one above

}  // namespace

Image::Image()
{
    initialiseFreeImage();
}

Image::~Image()
{
    dropLevels();
    if (d_bitmap) FreeImage_Unload(d_bitmap);
}

void Image::replaceBitmap(FIBITMAP* bitmap, std::unique_ptr<PixelKeeper> keeper)
{
    // Cached levels were reduced from the old bitmap, so they go before it does.
    dropLevels();
    if (d_bitmap) FreeImage_Unload(d_bitmap);
    // The old pixels go only after the bitmap that showed them.
    d_keeper = std::move(keeper);
    d_bitmap = bitmap;
    d_width = bitmap ? FreeImage_GetWidth(bitmap) : 0;
    d_height = bitmap ? FreeImage_GetHeight(bitmap) : 0;

    // Cleared first so that a bitmap without a palette, or null, reports none from getPalette.
    d_palette = Palette();
    d_hasPalette = false;
    const RGBQUAD* colours = isColorIndex(bitmap) ? FreeImage_GetPalette(bitmap) : nullptr;
    if (!colours) return;
    const unsigned n = FreeImage_GetColorsUsed(bitmap);
    d_palette.d_red.resize(n);
    d_palette.d_green.resize(n);
    d_palette.d_blue.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        d_palette.d_red[i] = colours[i].rgbRed / 255.0f;
        d_palette.d_green[i] = colours[i].rgbGreen / 255.0f;
        d_palette.d_blue[i] = colours[i].rgbBlue / 255.0f;
    }
    if (FreeImage_IsTransparent(bitmap)) {
        // Entries past the transparency table are opaque.
        const unsigned count = FreeImage_GetTransparencyCount(bitmap);
        const BYTE* table = FreeImage_GetTransparencyTable(bitmap);
        // Example: with 256 entries and a 16-entry table, entries 0..15 take the table's alpha and
        // entries 16..255 stay 1.0.
        d_palette.d_alpha.assign(n, 1.0f);
        for (unsigned i = 0; i < n && i < count && table; ++i) d_palette.d_alpha[i] = table[i] / 255.0f;
    }
    d_hasPalette = true;
}

void Image::setBitmap(FIBITMAP* bitmap)
{
    // Handing back the held bitmap must not reach replaceBitmap, which would unload it and keep a
    // dangling pointer.
    if (bitmap == d_bitmap) return;
    replaceBitmap(bitmap);
    setModified(kAll);
}

void Image::dropLevels()
{
    // Each cached level holds one reference; slots still null are gaps left by the resize in
    // levelImage.
    for (Image* level : d_levels)
        if (level) level->unref();
    d_levels.clear();
}

std::uint64_t Image::pitchFor(std::uint32_t width, std::uint32_t bitsPerPixel)
{
    // Bits per row rounded up to whole 32-bit words, given in bytes and computed in 64 bits so
    // wide rows cannot overflow. Example: 10 pixels at 24 bits are 240 bits, hence 32 bytes.
    return (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

bool Image::allocate(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel)
{
    // The same size, depth and plain type keeps the bitmap and its current pixels; it is only
    // marked modified.
    if (d_bitmap && width == d_width && height == d_height && FreeImage_GetImageType(d_bitmap) == FIT_BITMAP &&
        FreeImage_GetBPP(d_bitmap) == bitsPerPixel) {
        setModified(kAll);
        return true;
    }
    if (!usableSide(width) || !usableSide(height) || !usableDepth(bitsPerPixel)) return false;
    FIBITMAP* bitmap =
        FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), static_cast<int>(bitsPerPixel), 0, 0, 0);
    if (!bitmap) return false;
    replaceBitmap(bitmap);
    setModified(kAll);
    return true;
}

bool Image::wrapPixels(std::uint8_t* bits, std::uint32_t pitch, std::uint32_t width, std::uint32_t height,
                       std::uint32_t bitsPerPixel, std::unique_ptr<PixelKeeper> keeper)
{
    if (!bits || !usableSide(width) || !usableSide(height) || !usableDepth(bitsPerPixel)) return false;
    // The pitch must be a multiple of 4 and at least one padded row: for 10 pixels at 24 bits, 32
    // passes and 30 fails.
    if (pitch % 4 != 0 || pitch < pitchFor(width, bitsPerPixel) || pitch > static_cast<std::uint32_t>(INT_MAX))
        return false;
    // A header over the caller's pixels: unloading it leaves them alone.
    FIBITMAP* bitmap =
        FreeImage_ConvertFromRawBitsEx(FALSE, bits, FIT_BITMAP, static_cast<int>(width), static_cast<int>(height),
                                       static_cast<int>(pitch), bitsPerPixel, 0, 0, 0, FALSE);
    if (!bitmap) return false;
    // The keeper is stored with the header, so the caller's pixels stay alive until this bitmap is
    // replaced or the image is destroyed.
    replaceBitmap(bitmap, std::move(keeper));
    setModified(kAll);
    return true;
}

bool Image::load(const std::string& fileName)
{
    // Opened once, and only as a regular file: a pipe or a device named by
    // the Java side, or swapped in after a check by name, would block the
    // calling thread or never end.
    FileHandle file(platform::openRegularFile(fileName, platform::FileAccess::Read));
    if (!file) return false;
    FreeImageIO io = fileIO();
    // The file's contents are checked first; the name's extension is only a fallback.
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromHandle(&io, file.get(), 0);
    if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(fileName.c_str());
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return false;
    FIBITMAP* loaded = FreeImage_LoadFromHandle(fif, &io, file.get(), fif == FIF_JPEG ? JPEG_ACCURATE : 0);
    if (!loaded) return false;
    // Palette files come out as 24- or 32-bit, so a loaded image never carries a palette.
    FIBITMAP* bitmap = normalised(loaded);
    if (!bitmap) return false;
    replaceBitmap(bitmap);
    d_sourceName = fileName;
    setModified(kAll);
    return true;
}

bool Image::save(const std::string& fileName)
{
    if (!d_bitmap) return false;
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFIFFromFilename(fileName.c_str());
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(fif)) return false;
    FIBITMAP* out = d_bitmap;
    FIBITMAP* converted = nullptr;
    if (fif == FIF_JPEG && FreeImage_GetImageType(d_bitmap) == FIT_BITMAP && FreeImage_GetBPP(d_bitmap) == 32) {
        // JPEG has no alpha; the writer refuses 32-bit pixels.
        converted = FreeImage_ConvertTo24Bits(d_bitmap);
        if (!converted) return false;
        out = converted;
    }
    // Never onto a pipe or a device: opening one to write can wait for ever.
    FileHandle file(platform::openRegularFile(fileName, platform::FileAccess::Write));
    FreeImageIO io = fileIO();
    // A failed open still reaches the unload below, so the converted copy is freed on every path.
    bool saved =
        file && FreeImage_SaveToHandle(fif, out, &io, file.get(), fif == FIF_JPEG ? JPEG_QUALITYSUPERB : 0) != FALSE;
    // Buffered data may only fail to reach the file at close, so its result counts; release keeps
    // the FileHandle from closing the stream a second time.
    if (file && std::fclose(file.release()) != 0) saved = false;
    if (converted) FreeImage_Unload(converted);
    return saved;
}

Image* Image::rescaled(std::uint32_t width, std::uint32_t height, std::uint32_t filter) const
{
    if (!d_bitmap || !usableSide(width) || !usableSide(height)) return nullptr;
    FIBITMAP* scaled =
        FreeImage_Rescale(d_bitmap, static_cast<int>(width), static_cast<int>(height), filterFor(filter));
    if (!scaled) return nullptr;
    // Any indexed result is converted to 24 or 32 bits, as load does, so a reduced level never
    // carries a palette.
    scaled = normalised(scaled);
    if (!scaled) return nullptr;
    auto* image = new Image();
    image->replaceBitmap(scaled);
    image->d_sourceName = d_sourceName;
    return image;
}

Image* Image::clone() const
{
    FIBITMAP* copy = nullptr;
    if (d_bitmap) {
        copy = FreeImage_Clone(d_bitmap);
        if (!copy) return nullptr;
    }
    auto* image = new Image();
    image->replaceBitmap(copy);
    image->d_sourceName = d_sourceName;
    return image;
}

std::uint32_t Image::lastLevel() const
{
    // Counts halvings of the longer side down to 1, which is floor(log2): 300 x 200 halves 300
    // eight times, so the last level is 8; an empty image gives 0.
    std::uint32_t side = d_width > d_height ? d_width : d_height;
    std::uint32_t level = 0;
    while (side > 1) {
        side >>= 1;
        ++level;
    }
    return level;
}

// Returns the level with one extra reference that the caller must drop; level 0 is the image
// itself.
Image* Image::levelImage(std::uint32_t level)
{
    if (!d_bitmap && level > 0) return nullptr;
    // Higher levels are clamped: level 20 of a 300-pixel image gives the 1-pixel level 8.
    if (level > lastLevel()) level = lastLevel();
    if (level == 0) {
        ref();
        return this;
    }
    const std::uint32_t w = levelSide(d_width, level);
    const std::uint32_t h = levelSide(d_height, level);
    // Without the cache, each call reduces the full image afresh and the caller holds the only
    // reference.
    if (!d_levelCacheOn) return rescaled(w, h, kLevelFilter);

    if (d_levels.size() < level) d_levels.resize(level, nullptr);
    if (!d_levels[level - 1]) {
        // Reduce the nearest larger level already made rather than the full image.
        const Image* from = this;
        // Searches downward from level - 1 to 1; unsigned n stops at 0, and for level 1 the loop
        // does not run. Example: asking for level 5 with only level 2 cached reduces the level-2
        // image.
        for (std::uint32_t n = level - 1; n >= 1; --n) {
            if (d_levels[n - 1]) {
                from = d_levels[n - 1];
                break;
            }
        }
        Image* made = from->rescaled(w, h, kLevelFilter);
        if (!made) return nullptr;
        d_levels[level - 1] = made;
    }
    d_levels[level - 1]->ref();
    return d_levels[level - 1];
}

void Image::setLevelCache(bool on)
{
    // Turning the cache off frees every cached level at once; turning it on builds nothing until a
    // level is asked for.
    if (!on) dropLevels();
    d_levelCacheOn = on;
}

void Image::setModified(std::uint32_t mask)
{
    // Every change to the pixels outdates the reductions, so they are dropped before the mask is
    // passed on.
    dropLevels();
    IImage::setModified(mask);
}

std::uint8_t* Image::getBits()
{
    return d_bitmap ? FreeImage_GetBits(d_bitmap) : nullptr;
}

const IImage::Palette* Image::getPalette() const
{
    return d_hasPalette ? &d_palette : nullptr;
}

std::uint32_t Image::getBitsPerPixel() const
{
    return d_bitmap ? FreeImage_GetBPP(d_bitmap) : 0;
}

std::uint32_t Image::getPitch() const
{
    return d_bitmap ? FreeImage_GetPitch(d_bitmap) : 0;
}

std::uint32_t Image::getFormat() const
{
    return layoutOf(d_bitmap).format;
}

std::uint32_t Image::getComponentType() const
{
    return layoutOf(d_bitmap).componentType;
}

std::uint32_t Image::getComponents() const
{
    return componentsOf(d_bitmap);
}

namespace {

// The GL pixel format of a format code; 0 when GL cannot take it.
GLenum glFormatOf(std::uint32_t format)
{
    switch (format) {
    case IImage::kColorIndex:
        return GL_COLOR_INDEX;
    case IImage::kRGB:
        return GL_RGB;
    case IImage::kRGBA:
        return GL_RGBA;
    case IImage::kBGR:
        return GL_BGR;
    case IImage::kBGRA:
        return GL_BGRA;
    case IImage::kSingleChannel:
        return GL_LUMINANCE;
    default:
        return 0;
    }
}

// The GL type of a component type code; 0 when GL has none.
GLenum glTypeOf(std::uint32_t type)
{
    switch (type) {
    case IImage::kIndexByte:
    case IImage::kUnsignedByte:
        return GL_UNSIGNED_BYTE;
    case IImage::kByte:
        return GL_BYTE;
    case IImage::kShort:
        return GL_SHORT;
    case IImage::kUnsignedShort:
        return GL_UNSIGNED_SHORT;
    case IImage::kInt:
        return GL_INT;
    case IImage::kUnsignedInt:
        return GL_UNSIGNED_INT;
    case IImage::kFloat:
        return GL_FLOAT;
    default:
        return 0;
    }
}

// A level-0 coordinate on a level `levelSide` long, rounded half up and kept
// inside the level.
std::uint32_t toLevel(std::uint32_t position, std::uint32_t side, std::uint32_t levelSide)
{
    // Computes round(position * levelSide / side) with halves rounded up, in 64 bits. Example:
    // position 150 of 300 on a 37-pixel level gives 11400 / 600 = 19; position 299 gives 37, which
    // is clamped to 36.
    const std::uint64_t scaled = (2ull * position * levelSide + side) / (2ull * side);
    return scaled < levelSide ? static_cast<std::uint32_t>(scaled) : levelSide - 1;
}

}  // namespace

bool Image::copyToTexture(std::uint32_t dstX, std::uint32_t dstY, std::uint32_t srcX, std::uint32_t srcY,
                          std::uint32_t width, std::uint32_t height, std::uint32_t level)
{
    // An empty image or an empty request copies nothing; the context must already be current and
    // the target texture bound.
    if (!d_width || !d_height || !width || !height) return false;
    // The level image holds a reference that is released at the end on every path past this point.
    Image* source = levelImage(level);
    if (!source) return false;

    // Reduced levels of a colour-index image are true colour, so the level
    // image's own format counts.
    const GLenum format = glFormatOf(source->getFormat());
    const GLenum type = glTypeOf(source->getComponentType());
    const std::uint32_t bitsPerPixel = source->getBitsPerPixel();
    const std::uint32_t lw = source->d_width;
    const std::uint32_t lh = source->d_height;
    const std::uint8_t* bits = source->getBits();
    bool copied = false;
    // Sub-byte pixels cannot be reached by the byte offset below, so 1- and 4-bit palette images
    // at level 0 are refused, as are formats or types GL lacks.
    if (format && type && bitsPerPixel >= 8 && bits && lw && lh) {
        const std::uint32_t x = toLevel(srcX, d_width, lw);
        const std::uint32_t y = toLevel(srcY, d_height, lh);
        // The size is cut to what remains from the scaled origin: on a 37-pixel level starting at
        // x = 30, a width of 20 becomes 7.
        const std::uint32_t w = width < lw - x ? width : lw - x;
        const std::uint32_t h = height < lh - y ? height : lh - y;
        // Rows are the level's width apart, padded to the bitmap's alignment.
        GLint rowLength = 0, alignment = 4;
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(lw));
        glPixelStorei(GL_UNPACK_ALIGNMENT, static_cast<GLint>(source->getAlignment()));
        // Colour maps set up for a palette must not touch true-colour pixels.
        GLboolean mapColor = GL_FALSE;
        glGetBooleanv(GL_MAP_COLOR, &mapColor);
        // Pixel maps apply only while GL_MAP_COLOR is on, so it is switched off for true-colour
        // data and turned back on afterwards only if it was on.
        if (format != GL_COLOR_INDEX && mapColor) glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
        const std::size_t offset =
            static_cast<std::size_t>(source->getPitch()) * y + static_cast<std::size_t>(bitsPerPixel / 8) * x;
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(dstX), static_cast<GLint>(dstY),
                        static_cast<GLsizei>(w), static_cast<GLsizei>(h), format, type, bits + offset);
        if (format != GL_COLOR_INDEX && mapColor) glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        copied = true;
    }
    source->unref();
    return copied;
}
