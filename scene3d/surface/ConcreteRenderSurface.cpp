/*
 * Runs frames and owns the per-context state of a surface with its own GL context. initContext
 * probes the extensions, which setPixelFormat then uses to choose the saved depth buffer. render
 * opens a frame and sets the clip rectangle that setViewport intersects with while the layout
 * binds, then presents. releaseContext leaves the group and drops the extensions.
 */
#include "scene3d/surface/ConcreteRenderSurface.h"

#include "scene3d/gl/GLExtensions.h"
#include "scene3d/view/ISceneLayout.h"
#include "scene3d/surface/PackedDepthStencilBuffer.h"
#include "scene3d/gl/SharedContext.h"
#include "scene3d/surface/TiledTextureColorBuffer.h"

#include <GL/gl.h>

ConcreteRenderSurface::ConcreteRenderSurface()
{
    // A generic depth buffer until setPixelFormat knows the real format.
    d_depthBuffer = std::make_unique<IDepthBuffer>(this);
    d_colorBuffer = makeColorBuffer();
}

ConcreteRenderSurface::~ConcreteRenderSurface()
{
    d_colorBuffer.reset();
    d_depthBuffer.reset();
}

bool ConcreteRenderSurface::render(const Viewport& viewport)
{
    // A frame that cannot begin (no context, the window gone) is skipped:
    // drawing on would go to whatever context is current.
    if (!d_valid || !d_layout || !prepareFrame()) return false;
    FrameEnd frame(this);
    // setViewport refuses while d_clip is empty, so viewports can only be set inside a frame.
    d_clip = viewport;
    d_layout->bind(this);
    // Presents the frame before the clip is cleared, whether or not the layout's bind succeeded.
    swapBuffers();
    d_clip.reset();
    return frame.end();
}

bool ConcreteRenderSurface::setViewport(const Viewport& viewport)
{
    if (!d_clip) return false;
    std::optional<Viewport> visible = Viewport::intersect(viewport, *d_clip);
    if (!visible || !makeCurrent()) return false;
    glEnable(GL_SCISSOR_TEST);
    // The scissor cuts the drawing to the visible overlap, while the viewport keeps the full
    // requested rectangle so the projection is not distorted.
    glScissor(visible->d_x, visible->d_y, visible->d_width, visible->d_height);
    glViewport(viewport.d_x, viewport.d_y, viewport.d_width, viewport.d_height);
    return true;
}

float ConcreteRenderSurface::readDepth(std::uint32_t x, std::uint32_t y)
{
    // 1.0, the far depth, also stands for "no value" on every failure path.
    if (!d_valid || x >= d_width || y >= d_height) return 1.0f;
    if (!beginDrawing()) return 1.0f;
    float depth = -1.0f;
    glReadBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // The pixel read counts only if drawing ended cleanly.
    return endDrawing() ? depth : 1.0f;
}

void ConcreteRenderSurface::setPixelFormat(const PixelFormatInfo& info)
{
    d_pixelFormat = info;
    d_depthBuffer.reset();
    // The packed buffer matches only the exact 24 + 8 layout, and needs the extension that defines
    // it.
    if (d_extensions && d_extensions->hasGLExtension("GL_NV_packed_depth_stencil") && info.depthBits == 24 &&
        info.stencilBits == 8)
        d_depthBuffer = std::make_unique<PackedDepthStencilBuffer>(this);
    else
        d_depthBuffer = std::make_unique<IDepthBuffer>(this);
}

void ConcreteRenderSurface::initContext()
{
    d_valid = true;
    // Probed before setPixelFormat, which consults d_extensions.
    d_extensions = std::make_unique<GLExtensions>(this);
    d_extensions->probe();
    IRenderContext* context = getRenderContext();
    setPixelFormat(context ? context->describePixelFormat() : PixelFormatInfo());
}

void ConcreteRenderSurface::releaseContext()
{
    // A second call does not leave the group again, since d_valid is already false.
    if (d_valid) leaveSharedContext();
    d_extensions.reset();
    d_valid = false;
}

std::unique_ptr<IColorBuffer> ConcreteRenderSurface::makeColorBuffer()
{
    return std::make_unique<TiledTextureColorBuffer>(this);
}
