// RenderSurface: something a scene layout is drawn into: an on-screen window
// (ConcreteRenderSurface, RenderWindow) or a virtual surface drawn tile by
// tile through a real one (VirtualRenderSurface). A frame makes the
// surface's context current, lets the layout bind itself to the surface
// (the layout sets viewports through setViewport and draws), and presents.
//
// The surface holds a counted reference to its layout and listens to it, so
// a change anywhere below reaches the surface's own listeners.
#pragma once

#include "core/Modifiable.h"
#include "core/RefObject.h"
#include "scene3d/gl/ResourceSharer.h"
#include "scene3d/surface/Viewport.h"

#include <cstdint>
#include <optional>
#include <utility>

class IRenderContext;
class ISceneLayout;

class RenderSurface : public ResourceSharer, public Modifiable, public RefObject {
public:
    // Starts alone in a SharedContext of its own.
    RenderSurface();
    ~RenderSurface() override;

    bool makeCurrent() override = 0;
    GLExtensions* getExtensions() override { return nullptr; }
    virtual IRenderContext* getRenderContext() = 0;
    virtual void swapBuffers() = 0;
    // Bracket a frame or an export: beginDrawing makes the context current
    // and fails when its window is gone; endDrawing is false when drawing
    // failed under the frame (the window went away meanwhile). Every
    // successful beginDrawing is matched by one endDrawing.
    virtual bool beginDrawing() { return makeCurrent(); }
    virtual bool endDrawing() { return true; }
    // Ends a begun frame when it goes out of scope, also when drawing
    // throws; end() ends it there and tells how it went.
    class FrameEnd {
    public:
        explicit FrameEnd(RenderSurface* surface) : d_surface(surface) {}
        ~FrameEnd()
        {
            if (d_surface) d_surface->endDrawing();
        }
        FrameEnd(const FrameEnd&) = delete;
        FrameEnd& operator=(const FrameEnd&) = delete;
        bool end() { return std::exchange(d_surface, nullptr)->endDrawing(); }

    private:
        RenderSurface* d_surface;
    };
    // Applies a layer's viewport for the frame being drawn: scissor to its
    // visible part, GL viewport to the whole. False outside a frame or when
    // nothing of it is visible; the GL state is then left as it was.
    virtual bool setViewport(const Viewport& viewport) = 0;
    virtual void setSwapInterval(int interval) = 0;
    virtual int getSwapInterval() = 0;
    // Renders the whole surface.
    virtual bool render();
    // Renders the part of the surface inside `viewport`. The base only
    // prepares the frame.
    virtual bool render(const Viewport& viewport);
    virtual void invalidate() { d_invalid = true; }
    virtual std::pair<std::uint32_t, std::uint32_t> getSize() const { return {d_width, d_height}; }
    virtual bool setSize(std::uint32_t width, std::uint32_t height);
    // The depth value at a pixel (origin bottom-left).
    virtual float readDepth(std::uint32_t x, std::uint32_t y) = 0;
    // The part of the surface the frame being drawn can change (a tile of a
    // virtual surface), or none when the whole surface can change.
    virtual std::optional<Viewport> drawnPart() const { return std::nullopt; }
    // After setViewport: a matrix (column-major) that projections must be
    // multiplied by from the left, because the viewport was larger than GL
    // takes and only the drawn part of it became GL's viewport; null when GL
    // has the viewport as given.
    virtual const double* projectionAdjustment() const { return nullptr; }
    // Loads GL's current matrix with the adjustment (identity when none): the
    // start of every projection drawn on this surface.
    void loadProjectionStart() const;

    void setSceneLayout(ISceneLayout* layout);
    ISceneLayout* getSceneLayout() const { return d_layout; }
    // Hands the surface size to the layout, when there is one.
    void updateLayoutSize();
    // Start of every frame: layout size, beginDrawing, next frame number.
    // When true, the frame is ended with endDrawing.
    bool prepareFrame();

    std::uint32_t frameNumber() const { return d_frameNumber; }
    bool isInvalid() const { return d_invalid; }

protected:
    bool d_invalid = true;  // set by invalidate, cleared at each frame
    std::uint32_t d_width = 0;
    std::uint32_t d_height = 0;
    ISceneLayout* d_layout = nullptr;  // counted; the surface listens to it
    std::uint32_t d_frameNumber = 0;   // 1, 2, ... ; skips 0 when it wraps
};
