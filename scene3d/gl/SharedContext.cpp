#include "scene3d/gl/SharedContext.h"

#include "scene3d/surface/RenderSurface.h"
#include "scene3d/gl/Resource.h"

#include <vector>

void SharedContext::addSurface(RenderSurface* surface)
{
    d_surfaces.insert(surface);
}

void SharedContext::removeSurface(RenderSurface* surface)
{
    if (d_surfaces.size() == 1 && d_surfaces.count(surface)) releaseResources();
    d_surfaces.erase(surface);
}

void SharedContext::dropSurface(RenderSurface* surface)
{
    d_surfaces.erase(surface);
    if (d_surfaces.empty()) releaseResources();
}

void SharedContext::releaseResources()
{
    // Over a copy: releasing unregisters each resource.
    std::vector<Resource*> resources(d_resources.begin(), d_resources.end());
    for (Resource* r : resources) {
        r->release(this);
        // Whatever did not let go is detached all the same: the group may not
        // outlive this call.
        if (r->d_context == this) r->d_context = nullptr;
    }
    d_resources.clear();
}

bool SharedContext::makeCurrent()
{
    return !d_surfaces.empty() && (*d_surfaces.begin())->makeCurrent();
}

GLExtensions* SharedContext::getExtensions()
{
    return d_surfaces.empty() ? nullptr : (*d_surfaces.begin())->getExtensions();
}
