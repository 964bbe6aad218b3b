/*
 * Registers a resource in a SharedContext's set, and unregisters it and clears its owner only when
 * release is given the owning group.
 */
#include "scene3d/gl/Resource.h"

#include "scene3d/gl/SharedContext.h"

bool Resource::create(SharedContext* context)
{
    if (!context) return false;
    context->addResource(this);
    return true;
}

void Resource::release(SharedContext* context)
{
    if (!context || context != d_context) return;
    context->removeResource(this);
    d_context = nullptr;
}
