// PackedDepthStencilBuffer: a saved copy of a surface's depth and stencil
// buffer, one packed 24/8 u32 per pixel, read and drawn back with the
// GL_NV_packed_depth_stencil format.
#pragma once

#include "scene3d/surface/IDepthPixel.h"
#include "scene3d/surface/IFrameBuffer.h"

#include <vector>

class PackedDepthStencilBuffer : public IDepthBuffer {
public:
    using IDepthBuffer::IDepthBuffer;

    bool save() override;
    bool restore(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) override;
    void discard() override;
    std::pair<std::uint32_t, std::uint32_t> getSavedSize() const override { return {d_width, d_height}; }
    IDepthPixel* getDepthPixel() override { return &d_pixel; }
    const std::vector<std::uint32_t>& pixels() const { return d_pixels; }

private:
    PackedDepthPixel d_pixel;
    std::vector<std::uint32_t> d_pixels;  // saved pixels, rows bottom-up
    std::uint32_t d_width = 0;
    std::uint32_t d_height = 0;
};
