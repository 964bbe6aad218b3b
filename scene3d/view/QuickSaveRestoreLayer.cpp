/*
 * Lets expensive layers below be skipped by reusing saved colour and depth buffers of a
 * ConcreteRenderSurface. `isOpaque` reports opaque only when colour takes part this frame and its
 * saved copy is fresh, so the layout hides the layers beneath. `bind` then restores each fresh
 * buffer that takes part and saves each stale one. Requests last for one successful bind.
 * Disabling a kind discards the saved pixels on the surface last bound.
 */
#include "scene3d/view/QuickSaveRestoreLayer.h"

#include "scene3d/surface/ConcreteRenderSurface.h"
#include "scene3d/surface/IFrameBuffer.h"

bool QuickSaveRestoreLayer::isFresh(IFrameBuffer* buffer, ConcreteRenderSurface* surface) const
{
    // d_surface still names the surface bound before this frame's bind.
    if (!buffer || d_surface != surface) return false;
    if (buffer->getSavedSize() != surface->getSize()) return false;
    return surface->stamp() <= buffer->stamp();
}

bool QuickSaveRestoreLayer::isOpaque(RenderSurface* surface)
{
    auto* concrete = dynamic_cast<ConcreteRenderSurface*>(surface);
    // Only colour decides opacity; depth freshness never lets lower layers be skipped. A surface
    // that is not concrete is never opaque.
    if (!concrete || !d_enabled || !(d_alwaysColor || d_colorRequested)) return false;
    return isFresh(concrete->colorBuffer(), concrete);
}

void QuickSaveRestoreLayer::saveOrRestore(IFrameBuffer* buffer, bool stale)
{
    if (stale)
        buffer->save();
    else
        buffer->restoreAll();
}

bool QuickSaveRestoreLayer::bind(RenderSurface* surface)
{
    auto* concrete = dynamic_cast<ConcreteRenderSurface*>(surface);
    if (!concrete) return false;
    // Freshness is judged against the surface bound before this one.
    IDepthBuffer* depth = concrete->depthBuffer();
    IColorBuffer* color = concrete->colorBuffer();
    // Freshness is taken before the base bind; taken after it, the surface would be compared with
    // itself and a switch of surface would go unnoticed.
    const bool depthStale = !isFresh(depth, concrete);
    const bool colorStale = !isFresh(color, concrete);
    // When the base bind fails, the requests are kept for the next frame.
    if (!IBindable::bind(surface)) return false;
    // A kind with no buffer is skipped. A kind takes part either through its always flag or
    // through a request made since the last bind.
    if (depth && d_enabled && (d_alwaysDepth || d_depthRequested)) saveOrRestore(depth, depthStale);
    if (color && d_enabled && (d_alwaysColor || d_colorRequested)) saveOrRestore(color, colorStale);
    // Cleared even when the layer is disabled, so a request never carries over past one successful
    // bind.
    d_colorRequested = false;
    d_depthRequested = false;
    return true;
}

void QuickSaveRestoreLayer::requestColor()
{
    // While colour is disabled, requests are dropped and only `d_alwaysColor` can make colour take
    // part.
    if (d_colorEnabled) d_colorRequested = true;
}

void QuickSaveRestoreLayer::requestDepth()
{
    if (d_depthEnabled) d_depthRequested = true;
}

void QuickSaveRestoreLayer::setColorEnabled(bool enabled)
{
    d_colorEnabled = enabled;
    if (enabled) return;
    // Acts on the surface last bound; when that surface is missing or not concrete, nothing is
    // discarded.
    if (auto* concrete = dynamic_cast<ConcreteRenderSurface*>(d_surface))
        if (IColorBuffer* color = concrete->colorBuffer()) color->discard();
}

void QuickSaveRestoreLayer::setDepthEnabled(bool enabled)
{
    d_depthEnabled = enabled;
    if (enabled) return;
    if (auto* concrete = dynamic_cast<ConcreteRenderSurface*>(d_surface))
        if (IDepthBuffer* depth = concrete->depthBuffer()) depth->discard();
}
