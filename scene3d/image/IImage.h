// IImage: a pixel array behind one interface, whether held in memory (Image)
// or a view of a surface's colour buffer. Textures upload from it.
//
// Format codes (getFormat) name the GL pixel format of the bits; component
// type codes (getComponentType) the GL type of one component. Rows run
// bottom-up, each padded to getPitch bytes.
#pragma once

#include "core/Modifiable.h"
#include "core/RefObject.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Image;

class IImage : public RefObject, public Modifiable {
public:
    enum Format : std::uint32_t {
        kFormatOther = 0,   // nothing GL can take as is
        kColorIndex = 1,    // GL_COLOR_INDEX
        kRGB = 2,           // GL_RGB
        kRGBA = 3,          // GL_RGBA
        kBGR = 4,           // GL_BGR_EXT
        kBGRA = 5,          // GL_BGRA_EXT
        kSingleChannel = 6  // one value per pixel
    };
    enum ComponentType : std::uint32_t {
        kTypeNone = 0,
        kIndexByte = 1,      // GL_UNSIGNED_BYTE, a palette index
        kByte = 2,           // GL_BYTE
        kUnsignedByte = 3,   // GL_UNSIGNED_BYTE
        kShort = 4,          // GL_SHORT
        kUnsignedShort = 5,  // GL_UNSIGNED_SHORT
        kInt = 6,            // GL_INT
        kUnsignedInt = 7,    // GL_UNSIGNED_INT
        kFloat = 8,          // GL_FLOAT
        kDouble = 9          // no GL type
    };

    // The colours of a colour-index image as GL pixel maps (index -> 0..1).
    // All maps have the palette's size; d_alpha is empty when the image has
    // no transparency.
    struct Palette {
        std::vector<float> d_red;
        std::vector<float> d_green;
        std::vector<float> d_blue;
        std::vector<float> d_alpha;
    };

    ~IImage() override = default;

    // The pixels, or null when the image holds none in memory.
    virtual std::uint8_t* getBits() = 0;
    // Null unless the image is a colour-index image.
    virtual const Palette* getPalette() const = 0;
    // (width, height)
    virtual std::pair<std::uint32_t, std::uint32_t> getSize() const = 0;
    virtual std::uint32_t getBitsPerPixel() const = 0;
    virtual std::uint32_t getPitch() const = 0;
    // Row alignment in bytes, for GL_UNPACK_ALIGNMENT.
    virtual std::uint32_t getAlignment() const = 0;
    virtual std::uint32_t getFormat() const = 0;
    virtual std::uint32_t getComponentType() const = 0;
    virtual std::uint32_t getComponents() const = 0;
    // Format RGBA, BGRA or colour index.
    virtual bool hasAlpha() const
    {
        const std::uint32_t f = getFormat();
        return f == kRGBA || f == kBGRA || f == kColorIndex;
    }
    // A new image (one reference, the caller's) scaled to width x height with
    // a filter code 0..5 (box, bicubic, bilinear, B-spline, Catmull-Rom,
    // Lanczos 3; other codes box); null on failure.
    virtual Image* rescaled(std::uint32_t width, std::uint32_t height, std::uint32_t filter) const = 0;
    // A new copy (one reference, the caller's); null on failure.
    virtual Image* clone() const = 0;
    // Copies width x height pixels of mipmap level `level` into the bound
    // GL_TEXTURE_2D at (dstX, dstY) of that level. The source offset is in
    // level-0 pixels and is scaled to the level; the size is cut to what the
    // level holds. False when nothing could be copied.
    virtual bool copyToTexture(std::uint32_t dstX, std::uint32_t dstY, std::uint32_t srcX, std::uint32_t srcY,
                               std::uint32_t width, std::uint32_t height, std::uint32_t level) = 0;
    // The cache of reduced images used while uploading mipmap levels.
    virtual void setLevelCache(bool on) = 0;
    virtual bool hasLevelCache() const = 0;
    // Writes the image to a file whose extension names the format; `fileName`
    // is UTF-8. False when it cannot be written.
    virtual bool save(const std::string& fileName) = 0;
};
