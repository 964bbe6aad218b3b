/*
 * Binds a surface to a platform GL context on a native window. createWindowContext first frees any
 * earlier context and starts a fresh group, then creates the context. It joins the share surface's
 * group only when sharing succeeded, and every failing context call prints the platform's error
 * text.
 */
#include "scene3d/surface/RenderWindow.h"

#include "platform/Platform.h"
#include "scene3d/gl/GLExtensions.h"

#include <cstdio>

RenderWindow::RenderWindow(RenderSurface* shareWith)
{
    auto* other = dynamic_cast<RenderWindow*>(shareWith);
    // Only another window surface that already has a context can be shared; otherwise the window
    // stays without a context.
    if (other && other->platformContext()) {
        createWindowContext(other->platformContext()->window(), other);
        auto size = other->getSize();
        d_width = size.first;
        d_height = size.second;
        setModified(kAll);
    }
}

RenderWindow::~RenderWindow()
{
    freeResources();
}

namespace {

// Prints why a context call failed (the user's only trace of a lost window)
// and passes its result on.
bool reported(platform::GLWindowContext* context, bool ok)
{
    if (!ok) {
        std::printf("%s\n", context->lastErrorText().c_str());
        std::fflush(stdout);
    }
    return ok;
}

}  // namespace

bool RenderWindow::makeCurrent()
{
    platform::GLWindowContext* context = platformContext();
    // Both the valid flag and a context are required before the platform call runs.
    return d_valid && context && reported(context, context->makeCurrent());
}

bool RenderWindow::beginDrawing()
{
    platform::GLWindowContext* context = platformContext();
    return d_valid && context && reported(context, context->beginFrame());
}

bool RenderWindow::endDrawing()
{
    platform::GLWindowContext* context = platformContext();
    // Unlike beginDrawing, d_valid is not checked, so a frame already begun can still be ended.
    return context && reported(context, context->endFrame());
}

void RenderWindow::swapBuffers()
{
    if (platform::GLWindowContext* context = platformContext()) context->swapBuffers();
}

void RenderWindow::setSwapInterval(int interval)
{
    if (!makeCurrent() || !d_extensions || !d_extensions->d_swapControl) return;
    platformContext()->setSwapInterval(interval);
}

int RenderWindow::getSwapInterval()
{
    // Without swap control the interval reported is 1.
    if (!makeCurrent() || !d_extensions || !d_extensions->d_swapControl) return 1;
    return platformContext()->getSwapInterval();
}

bool RenderWindow::createWindowContext(const platform::NativeWindow& window, RenderSurface* shareSurface)
{
    freeResources();
    newSharedContext();

    auto* other = dynamic_cast<RenderWindow*>(shareSurface);
    // Sharing with itself is skipped.
    platform::GLWindowContext* shareContext = other && other != this ? other->platformContext() : nullptr;
    int shareError = 0;
    platform::GLWindowContext::Failure failure;
    std::unique_ptr<platform::GLWindowContext> context =
        platform::GLWindowContext::create(window, shareContext, &shareError, &failure);
    if (!context) {
        platform::messageBox("Error", failure.message, platform::MessageIcon::Error);
        return false;
    }
    if (shareContext) {
        // A refused share only prints, and the window keeps the fresh group from newSharedContext.
        if (shareError) {
            std::printf("Could not share lists between contexts.  Error %d.\n", shareError);
            std::fflush(stdout);
        } else {
            shareWith(other);
        }
    }
    d_renderContext.d_context = std::move(context);
    initContext();
    // Swap interval 0 is asked for on each new context; it applies only when swap control is
    // available.
    setSwapInterval(0);
    return true;
}

bool RenderWindow::freeResources()
{
    if (d_valid) {
        // Resources of a group left empty are deleted with this context current.
        releaseContext();
    } else {
        // Without a valid context only the extension data is dropped.
        d_extensions.reset();
    }
    if (!d_renderContext.d_context) return false;
    d_renderContext.d_context.reset();
    platform::releaseCurrentContext();
    return true;
}
