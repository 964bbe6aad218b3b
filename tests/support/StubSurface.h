// StubSurface: a render surface without GL for tests of scene logic. It can
// be told to refuse becoming current, counts makeCurrent calls, and accepts
// every non-empty viewport.
#pragma once

#include "scene3d/surface/RenderSurface.h"

class StubSurface : public RenderSurface {
public:
    explicit StubSurface(bool current = true) : d_current(current) {}
    bool makeCurrent() override
    {
        ++d_makeCurrentCalls;
        return d_current;
    }
    IRenderContext* getRenderContext() override { return nullptr; }
    void swapBuffers() override {}
    bool setViewport(const Viewport& v) override { return v.d_width > 0 && v.d_height > 0; }
    void setSwapInterval(int) override {}
    int getSwapInterval() override { return 1; }
    float readDepth(std::uint32_t, std::uint32_t) override { return 1.0f; }

    bool d_current;
    int d_makeCurrentCalls = 0;
};
