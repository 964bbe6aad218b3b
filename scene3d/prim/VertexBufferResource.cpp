/*
 * Manages one GL buffer object name for a group of shared contexts. create generates the name
 * through the group's extension entry points and records the group. release deletes the name only
 * for that same group, and the destructor releases against the recorded group. Both paths first
 * make a context of the group current, reusing one that already is.
 */
#include "scene3d/prim/VertexBufferResource.h"

#include "scene3d/gl/GLExtensions.h"
#include "scene3d/gl/IRenderContext.h"
#include "scene3d/surface/RenderSurface.h"
#include "scene3d/gl/SharedContext.h"

bool VertexBufferResource::s_outOfMemory = false;
std::uint64_t VertexBufferResource::s_simulatedFailures = 0;

VertexBufferResource::~VertexBufferResource()
{
    release(d_context);
}

GLExtensions* VertexBufferResource::bufferExtensions(SharedContext* context)
{
    // A null group and a group without buffer-object support both give null, so callers test a
    // single pointer.
    GLExtensions* ext = context ? context->getExtensions() : nullptr;
    return ext && ext->d_vertexBufferObjects ? ext : nullptr;
}

bool VertexBufferResource::makeGroupCurrent(SharedContext* context)
{
    if (!context) return false;
    // Any surface of the group whose GL context is current counts, so no switch happens.
    for (RenderSurface* surface : context->surfaces()) {
        auto* gl = dynamic_cast<GLRenderContext*>(surface->getRenderContext());
        if (gl && gl->d_context && gl->d_context->isCurrent()) return true;
    }
    return context->makeCurrent();
}

bool VertexBufferResource::create(SharedContext* context)
{
    GLExtensions* ext = bufferExtensions(context);
    if (!ext || !makeGroupCurrent(context)) return false;
    GLuint name = 0;
    ext->glGenBuffersARB(1, &name);
    // GL never hands out 0 as a buffer name, so 0 means nothing was made; the object then keeps
    // kNoBuffer and records no group.
    if (name == 0) return false;
    d_bufferId = name;
    d_context = context;
    return Resource::create(context);
}

void VertexBufferResource::release(SharedContext* context)
{
    // A release for another group, or when no buffer exists, is ignored.
    if (!exists() || !context || context != d_context) return;
    GLExtensions* ext = bufferExtensions(context);
    if (ext && makeGroupCurrent(context)) {
        const GLuint name = d_bufferId;
        ext->glDeleteBuffersARB(1, &name);
    }
    // Cleared whether or not the delete was issued, so exists() turns false either way.
    d_bufferId = kNoBuffer;
    Resource::release(context);
}
