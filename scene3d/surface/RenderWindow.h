// RenderWindow: a surface drawing into a native window (an AWT component's
// window, or any window the platform layer can take).
#pragma once

#include "platform/GLPlatform.h"
#include "scene3d/surface/ConcreteRenderSurface.h"

class RenderWindow : public ConcreteRenderSurface {
public:
    // Without a share surface the window has no context until
    // createWindowContext. With one, it makes a context for that surface's
    // window, sharing with it, and takes its size.
    explicit RenderWindow(RenderSurface* shareWith = nullptr);
    ~RenderWindow() override;

    bool makeCurrent() override;
    bool beginDrawing() override;
    bool endDrawing() override;
    IRenderContext* getRenderContext() override { return &d_renderContext; }
    void swapBuffers() override;
    void setSwapInterval(int interval) override;
    int getSwapInterval() override;

    // Makes the context for `window` (releasing any earlier one), sharing
    // lists with `shareSurface` when it is a window surface. Failures are shown
    // in the platform's message box; a refused share is printed and the
    // window keeps a group of its own.
    bool createWindowContext(const platform::NativeWindow& window, RenderSurface* shareSurface);
    // Releases the context and destroys it; false when there was none.
    bool freeResources();

    platform::GLWindowContext* platformContext() const { return d_renderContext.d_context.get(); }

private:
    GLRenderContext d_renderContext;
};
