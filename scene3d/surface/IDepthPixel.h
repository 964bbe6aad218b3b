// IDepthPixel: how a saved depth-buffer pixel is laid out, so that code
// reading saved depth values need not know the format.
#pragma once

#include <cstdint>

class IDepthPixel {
public:
    virtual ~IDepthPixel() = default;
    virtual std::uint32_t glFormat() const = 0;
    virtual std::uint32_t glType() const = 0;
    // Depth in 0..1 of one saved pixel.
    virtual double depth(std::uint32_t pixel) const = 0;
    virtual std::uint32_t stencil(std::uint32_t pixel) const = 0;
};

// 24 depth bits above 8 stencil bits in one u32.
class PackedDepthPixel : public IDepthPixel {
public:
    std::uint32_t glFormat() const override { return 0x84F9; }  // GL_DEPTH_STENCIL_NV
    std::uint32_t glType() const override { return 0x84FA; }    // GL_UNSIGNED_INT_24_8_NV
    double depth(std::uint32_t pixel) const override { return (pixel >> 8) / double(0xFFFFFF); }
    std::uint32_t stencil(std::uint32_t pixel) const override { return pixel & 0xFF; }
};
