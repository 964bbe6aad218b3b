// TiledTextureColorBuffer: the saved colour buffer of a concrete surface,
// kept in GL textures rather than client memory. Saving copies the back
// buffer into the tile textures of a RasterImg over the surface's
// ColorBufferImage; restoring draws those tiles back one texel per pixel.
//
// The tiles are uploaded uncompressed, without mipmaps and with nearest
// filtering, so a restore gives back exactly the pixels saved.
#pragma once

#include "scene3d/surface/IFrameBuffer.h"
#include "scene3d/image/RasterObj.h"

#include <cstdint>
#include <utility>

class ColorBufferImage;

class TiledTextureColorBuffer : public IColorBuffer, public RasterObj {
public:
    explicit TiledTextureColorBuffer(RenderSurface* surface);
    ~TiledTextureColorBuffer() override;

    // Copies the surface's back buffer. False without a context or on a GL
    // error; nothing counts as saved then.
    bool save() override;
    // Draws the saved pixels of (x, y, width, height) back to the same place
    // of the back buffer, leaving the GL state as it was. False when nothing
    // is saved.
    bool restore(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) override;
    void discard() override;
    std::pair<std::uint32_t, std::uint32_t> getSavedSize() const override { return {d_savedWidth, d_savedHeight}; }

    ColorBufferImage* colorBufferImage() const { return d_image; }

private:
    ColorBufferImage* d_image;       // counted; the surface's back buffer
    std::uint32_t d_savedWidth = 0;  // the surface's size when saved; 0 x 0 when nothing is
    std::uint32_t d_savedHeight = 0;
};
