// ColorBufferImage: the back buffer of a render surface seen as an image, so
// that textures can be filled from it. It holds no pixels in memory: its
// size is the surface's, its pixels are 8-bit RGBA (pitch 4 x width, rows
// aligned to 8), and copying into a texture reads the back buffer of the
// current context. It cannot be saved, copied or rescaled.
//
// Whoever draws new content into the surface announces it with setModified,
// which makes textures over this image stale.
#pragma once

#include "scene3d/image/IImage.h"

class RenderSurface;

class ColorBufferImage : public IImage {
public:
    explicit ColorBufferImage(RenderSurface* surface) : d_surface(surface) {}
    ~ColorBufferImage() override = default;

    std::uint8_t* getBits() override { return nullptr; }
    const Palette* getPalette() const override { return nullptr; }
    std::pair<std::uint32_t, std::uint32_t> getSize() const override;
    std::uint32_t getBitsPerPixel() const override { return 32; }
    std::uint32_t getPitch() const override { return 4 * getSize().first; }
    std::uint32_t getAlignment() const override { return 8; }
    std::uint32_t getFormat() const override { return kRGBA; }
    std::uint32_t getComponentType() const override { return kUnsignedByte; }
    std::uint32_t getComponents() const override { return 4; }
    Image* rescaled(std::uint32_t, std::uint32_t, std::uint32_t) const override { return nullptr; }
    Image* clone() const override { return nullptr; }
    // glCopyTexSubImage2D from the back buffer; level 0 only, as the buffer
    // has no reduced levels.
    bool copyToTexture(std::uint32_t dstX, std::uint32_t dstY, std::uint32_t srcX, std::uint32_t srcY,
                       std::uint32_t width, std::uint32_t height, std::uint32_t level) override;
    void setLevelCache(bool on) override { d_levelCache = on; }
    bool hasLevelCache() const override { return d_levelCache; }
    bool save(const std::string&) override { return false; }

    RenderSurface* surface() const { return d_surface; }

private:
    RenderSurface* d_surface;   // not owned; outlives the image's users
    bool d_levelCache = false;  // kept only to answer hasLevelCache
};
