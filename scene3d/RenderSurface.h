// RenderSurface: what scene objects are bound to and draw into. Scene objects
// use it only as a handle: make it current, and name the group of GL contexts
// (SharedContext) whose resources it uses.
#pragma once

class SharedContext;

class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    // Makes the surface's GL context current on this thread; false on failure.
    virtual bool makeCurrent() = 0;
    // The sharing group of the surface's context; null before it has one.
    virtual SharedContext* getSharedContext() = 0;
};
