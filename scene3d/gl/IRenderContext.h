// IRenderContext / GLRenderContext: the GL context of a concrete surface.
// GLRenderContext owns the platform context bound to the surface's window.
#pragma once

#include "platform/GLPlatform.h"

#include <memory>

using PixelFormatInfo = platform::PixelFormatInfo;

class IRenderContext {
public:
    virtual ~IRenderContext() = default;
    virtual PixelFormatInfo describePixelFormat() const = 0;
};

class GLRenderContext : public IRenderContext {
public:
    PixelFormatInfo describePixelFormat() const override
    {
        return d_context ? d_context->describePixelFormat() : PixelFormatInfo();
    }

    std::unique_ptr<platform::GLWindowContext> d_context;  // null while the surface has no context
};
