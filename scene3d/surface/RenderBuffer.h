// RenderBuffer: a virtual surface of any size whose tiles are read back into
// a pixel target in memory. The target is either one the buffer allocates
// for itself (tightly packed RGB: stride 3 x width, format code 2, alignment
// code 1) or an external one set with setExternalTarget.
//
// Format codes: 1 colour index, 2 RGB, 3 RGBA, 4 BGR, 5 BGRA, other 0 (none).
// Alignment codes 1, 2, 4 and 8 map to themselves, others to 0 (GL default).
// Rows of the target start at the bottom, as GL's do. Offsets into the
// target are computed in 64 bits.
#pragma once

#include "scene3d/surface/VirtualRenderSurface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class RenderBuffer : public VirtualRenderSurface {
public:
    explicit RenderBuffer(ConcreteRenderSurface* backing = nullptr) : VirtualRenderSurface(backing) {}
    ~RenderBuffer() override = default;

    // Drops any owned pixels and takes the given target (not owned). The
    // target must hold stride x height bytes for as long as it is used.
    void setExternalTarget(std::uint8_t* pixels, std::size_t stride, std::uint32_t alignmentCode,
                           std::uint32_t formatCode);
    // Renders tile by tile into the target, allocating an owned one of the
    // surface's size when there is none (or the owned one no longer fits).
    // False without a layout or backing surface, for a size of 0, or when
    // the pixels cannot be allocated.
    bool render(const Viewport& viewport) override;
    bool render() override { return RenderSurface::render(); }
    void copyTile(const TileList::Tile& tile, const Viewport& inTile, const Viewport& onSurface) override;

    const std::uint8_t* pixels() const { return d_pixels; }
    std::size_t stride() const { return d_stride; }
    std::uint32_t formatCode() const { return d_formatCode; }
    std::uint32_t alignmentCode() const { return d_alignmentCode; }

    // Bytes a pixel of the format takes in the target (0 for no format).
    static std::uint32_t bytesPerPixel(std::uint32_t formatCode);

private:
    std::uint8_t* d_pixels = nullptr;   // the target; owned when d_owned is not empty
    std::vector<std::uint8_t> d_owned;  // pixels the buffer allocated itself
    std::size_t d_stride = 0;           // bytes from one row of the target to the next
    std::uint32_t d_formatCode = 0;
    std::uint32_t d_alignmentCode = 0;
};
