// Image: an IImage held in a FreeImage bitmap.
//
// After load and rescale a colour-index image is normalised to 24-bit BGR,
// or to 32-bit BGRA when its palette has transparency, so only images
// allocated as colour-index keep a palette (getPalette).
//
// Reduced copies for mipmap level n (n >= 1) measure max(width >> n, 1) x
// max(height >> n, 1). With the level cache on they are kept in d_levels
// (index n - 1, each holding one reference, null until made) until the cache
// is switched off or the image changes (setModified).
//
// File names are UTF-8; the format of a file written follows its extension.
// Files are read from and written to regular files only.
//
// The pixels are the bitmap's own, or memory the image was handed
// (wrapPixels) and shows in place for as long as it keeps that bitmap.
#pragma once

#include "scene3d/image/IImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FIBITMAP;

class Image : public IImage {
public:
    // Keeps alive pixels that an image shows but does not own; the image
    // destroys it once no bitmap of its own shows them any more.
    class PixelKeeper {
    public:
        virtual ~PixelKeeper() = default;
    };

    // An empty image: no bitmap, 0 x 0.
    Image();
    ~Image() override;

    // Bytes per row of a bitmap `width` pixels wide, padded to 4 bytes;
    // 64 bits wide, so that no size of a bitmap wraps around.
    static std::uint64_t pitchFor(std::uint32_t width, std::uint32_t bitsPerPixel);

    // Gives the image a new w x h bitmap of `bitsPerPixel` (1, 4, 8, 16, 24
    // or 32) with undefined pixels; keeps the bitmap when size and depth are
    // unchanged. Either way the caller may now write the bits, so the image
    // counts as modified. False, with the image as it was, for a zero or
    // oversized side, another depth, or a failed allocation.
    bool allocate(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel);
    // Shows `bits` as a w x h bitmap of `bitsPerPixel`, rows bottom-up and
    // `pitch` bytes apart, in place: the image reads and writes them until
    // its bitmap is replaced or it is destroyed, and then destroys `keeper`.
    // False, with the image as it was and `keeper` destroyed, for null bits,
    // a zero or oversized side, another depth, a pitch that is short of a row
    // or no multiple of 4, or a failed allocation.
    bool wrapPixels(std::uint8_t* bits, std::uint32_t pitch, std::uint32_t width, std::uint32_t height,
                    std::uint32_t bitsPerPixel, std::unique_ptr<PixelKeeper> keeper);
    // The keeper of the pixels shown, or null when the bitmap owns them.
    PixelKeeper* pixelKeeper() const { return d_keeper.get(); }
    // Reads a file, recognised by its contents or else by its extension, and
    // normalises it. On success the file name becomes the source name. False,
    // with the image as it was, when the file cannot be read.
    bool load(const std::string& fileName);

    // The reduced image of `level` (one reference, the caller's): level 0 is
    // this image; levels past the one where both sides reach 1 give that one.
    // Null when the image has no bitmap (level > 0) or a rescale fails.
    Image* levelImage(std::uint32_t level);
    // floor(log2(max(width, height))): the level whose size is 1 x 1; 0 for
    // an empty image.
    std::uint32_t lastLevel() const;

    const std::string& sourceName() const { return d_sourceName; }
    void setSourceName(const std::string& name) { d_sourceName = name; }
    std::uint32_t width() const { return d_width; }
    std::uint32_t height() const { return d_height; }
    // The bitmap itself, for FreeImage operations (pasting); null when empty.
    FIBITMAP* bitmap() const { return d_bitmap; }
    // Takes ownership of `bitmap` (null empties the image) as it is, without
    // normalising it; the old bitmap is freed.
    void setBitmap(FIBITMAP* bitmap);

    // IImage
    std::uint8_t* getBits() override;
    const Palette* getPalette() const override;
    std::pair<std::uint32_t, std::uint32_t> getSize() const override { return {d_width, d_height}; }
    std::uint32_t getBitsPerPixel() const override;
    std::uint32_t getPitch() const override;
    std::uint32_t getAlignment() const override { return 4; }
    std::uint32_t getFormat() const override;
    std::uint32_t getComponentType() const override;
    std::uint32_t getComponents() const override;
    Image* rescaled(std::uint32_t width, std::uint32_t height, std::uint32_t filter) const override;
    Image* clone() const override;
    // glTexSubImage2D from the level image's bits. Colour-index images need
    // 8 bits per pixel; their palette maps are the caller's to set.
    bool copyToTexture(std::uint32_t dstX, std::uint32_t dstY, std::uint32_t srcX, std::uint32_t srcY,
                       std::uint32_t width, std::uint32_t height, std::uint32_t level) override;
    void setLevelCache(bool on) override;
    bool hasLevelCache() const override { return d_levelCacheOn; }
    bool save(const std::string& fileName) override;

    // Drops the cached levels, which no longer match, then notifies.
    void setModified(std::uint32_t mask) override;

private:
    // Takes ownership of `bitmap` (and of the keeper of its pixels, if they
    // are not its own), frees the old ones and the cached levels, records
    // the size and reads the palette.
    void replaceBitmap(FIBITMAP* bitmap, std::unique_ptr<PixelKeeper> keeper = nullptr);
    void dropLevels();

    FIBITMAP* d_bitmap = nullptr;           // owned; null while empty
    std::unique_ptr<PixelKeeper> d_keeper;  // keeps d_bitmap's pixels when they are not its own
    std::uint32_t d_width = 0;
    std::uint32_t d_height = 0;
    Palette d_palette;
    bool d_hasPalette = false;     // d_palette describes d_bitmap
    std::string d_sourceName;      // file it came from, or what it was named
    std::vector<Image*> d_levels;  // level n at n - 1; counted, null until made
    bool d_levelCacheOn = false;
};
