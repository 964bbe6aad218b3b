/*
 * Registers a resource with a shared-context group on create, and on release removes it only from
 * its own group.
 */
#include "scene3d/Resource.h"

#include "scene3d/SharedContext.h"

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
