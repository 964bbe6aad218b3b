// Saved copies of a surface's buffers, used to redraw overlays without
// redrawing the scene.
//   IFrameBuffer  one saved buffer of a surface (the surface is not owned)
//   IDepthBuffer  the depth-and-stencil buffer; this base saves nothing, for
//                 contexts without a packed depth-stencil format
//   IColorBuffer  the colour buffer
#pragma once

#include "core/Modifiable.h"

#include <cstdint>
#include <utility>

class RenderSurface;

class IFrameBuffer : public Modifiable {
public:
    explicit IFrameBuffer(RenderSurface* surface) : d_surface(surface) {}
    ~IFrameBuffer() override = default;

    virtual bool save() = 0;
    // Draws back the saved pixels of the rectangle (x, y, width, height).
    virtual bool restore(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) = 0;
    virtual void discard() = 0;
    virtual std::pair<std::uint32_t, std::uint32_t> getSavedSize() const = 0;
    // Restores what fits of the saved buffer into the surface as it is now.
    bool restoreAll();

protected:
    RenderSurface* d_surface;  // not owned
};

class IDepthPixel;

class IDepthBuffer : public IFrameBuffer {
public:
    using IFrameBuffer::IFrameBuffer;
    bool save() override { return false; }
    bool restore(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return false; }
    void discard() override {}
    std::pair<std::uint32_t, std::uint32_t> getSavedSize() const override { return {0, 0}; }
    virtual IDepthPixel* getDepthPixel() { return nullptr; }
};

class IColorBuffer : public IFrameBuffer {
public:
    using IFrameBuffer::IFrameBuffer;
};
