// QuickSaveRestoreLayer: a layer between expensive layers below and cheap
// overlays above. When nothing below changed since its last save it is
// opaque, so the layout skips the layers below, and binding it puts back the
// colour and depth buffers it saved; otherwise the layers below draw and
// binding it saves the fresh buffers. The saved buffers belong to the
// surface (a ConcreteRenderSurface's colour and depth buffers).
//
// A saved buffer is stale when the layer was last bound to another surface,
// when its saved size differs from the surface's, or when the surface's
// stamp is newer than the buffer's.
#pragma once

#include "scene3d/view/Layer.h"

class ConcreteRenderSurface;
class IFrameBuffer;

class QuickSaveRestoreLayer : public Layer {
public:
    bool isOpaque(RenderSurface* surface) override;
    // Saves or restores each buffer taking part this frame, then clears the
    // one-frame requests. False on a surface that is not a concrete one.
    bool bind(RenderSurface* surface) override;

    // One-frame requests, accepted only while that kind is enabled.
    void requestColor();
    void requestDepth();
    // Disabling a kind drops its saved pixels at once.
    void setColorEnabled(bool enabled);
    void setDepthEnabled(bool enabled);

    void setEnabled(bool enabled) { d_enabled = enabled; }
    void setAlwaysColor(bool always) { d_alwaysColor = always; }
    void setAlwaysDepth(bool always) { d_alwaysDepth = always; }

    bool isEnabled() const { return d_enabled; }
    bool isColorEnabled() const { return d_colorEnabled; }
    bool isDepthEnabled() const { return d_depthEnabled; }
    bool isColorRequested() const { return d_colorRequested; }
    bool isDepthRequested() const { return d_depthRequested; }

private:
    bool isFresh(IFrameBuffer* buffer, ConcreteRenderSurface* surface) const;
    // Saves a stale buffer or restores a fresh one.
    static void saveOrRestore(IFrameBuffer* buffer, bool stale);

    bool d_enabled = true;
    bool d_alwaysDepth = false;     // take part in every frame for depth
    bool d_alwaysColor = false;     // the same for colour
    bool d_colorEnabled = true;     // colour requests are accepted
    bool d_depthEnabled = true;     // depth requests are accepted
    bool d_colorRequested = false;  // for the next bind only
    bool d_depthRequested = false;
};
