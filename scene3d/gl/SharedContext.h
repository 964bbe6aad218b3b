// SharedContext: a group of render surfaces whose GL contexts share display
// lists, textures and buffer objects, with every GL object (Resource) made in
// the group. Any member can stand in for the group; the group's resources
// are released while its last member can still be made current.
#pragma once

#include "core/RefObject.h"

#include <set>
#include <unordered_set>

class GLExtensions;
class RenderSurface;
class Resource;

class SharedContext : public RefObject {
public:
    SharedContext() = default;
    ~SharedContext() override = default;

    void addSurface(RenderSurface* surface);
    // Before the last member leaves, every resource of the group is released.
    void removeSurface(RenderSurface* surface);
    // Removes a member that can no longer be made current: it leaves first,
    // so that a group left empty releases its resources without a context
    // (their GL objects go with the contexts).
    void dropSurface(RenderSurface* surface);
    // Makes the first member (lowest address) current; false with no member.
    bool makeCurrent();
    // The first member's extensions, or null.
    GLExtensions* getExtensions();

    void addResource(Resource* resource) { d_resources.insert(resource); }
    void removeResource(Resource* resource) { d_resources.erase(resource); }
    bool hasResource(Resource* resource) const { return d_resources.count(resource) != 0; }

    const std::set<RenderSurface*>& surfaces() const { return d_surfaces; }
    std::size_t resourceCount() const { return d_resources.size(); }

private:
    void releaseResources();

    std::set<RenderSurface*> d_surfaces;        // members, ordered by address
    std::unordered_set<Resource*> d_resources;  // GL objects living in the group
};
