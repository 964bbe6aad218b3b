// ConcreteRenderSurface: a surface with a GL context of its own. Owns the
// context's extension record while the context is valid, and saved copies of
// its depth-and-stencil and colour buffers.
#pragma once

#include "scene3d/surface/IFrameBuffer.h"
#include "scene3d/gl/IRenderContext.h"
#include "scene3d/surface/RenderSurface.h"

#include <memory>
#include <optional>

class ConcreteRenderSurface : public RenderSurface {
public:
    ConcreteRenderSurface();
    ~ConcreteRenderSurface() override;

    GLExtensions* getExtensions() override { return d_extensions.get(); }
    // Draws the layout clipped to `viewport` and presents the frame. False
    // without a context or a layout.
    bool render(const Viewport& viewport) override;
    bool render() override { return RenderSurface::render(); }
    bool setViewport(const Viewport& viewport) override;
    // 1.0 outside the surface or without a context.
    float readDepth(std::uint32_t x, std::uint32_t y) override;
    // Stores the format and makes the matching saved depth buffer.
    virtual void setPixelFormat(const PixelFormatInfo& info);

    // After a context was made: valid, extensions probed, pixel format set.
    void initContext();
    // Leaves the group of contexts and forgets the extensions.
    void releaseContext();

    bool isValid() const { return d_valid; }
    const PixelFormatInfo& pixelFormat() const { return d_pixelFormat; }
    IDepthBuffer* depthBuffer() { return d_depthBuffer.get(); }
    IColorBuffer* colorBuffer() { return d_colorBuffer.get(); }
    // The frame's rectangle while a frame is drawn.
    const std::optional<Viewport>& clip() const { return d_clip; }

protected:
    // The saved colour buffer this surface starts with.
    std::unique_ptr<IColorBuffer> makeColorBuffer();

    PixelFormatInfo d_pixelFormat;
    std::unique_ptr<IDepthBuffer> d_depthBuffer;
    std::unique_ptr<IColorBuffer> d_colorBuffer;
    std::optional<Viewport> d_clip;              // set only during render
    bool d_valid = false;                        // the context exists and may be made current
    std::unique_ptr<GLExtensions> d_extensions;  // present while d_valid
};
