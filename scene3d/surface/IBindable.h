// IBindable: something bound to a render surface to set up drawing state or
// per-context resources (layers, cameras, backgrounds, layouts, textures,
// vertex buffers), as opposed to drawing content.
#pragma once

class RenderSurface;
class SharedContext;

class IBindable {
public:
    virtual ~IBindable() = default;
    // Prepares resources for the surface's context, remembers the surface and
    // makes it current. False when there is no surface or it cannot be made current.
    virtual bool bind(RenderSurface* surface);
    // Creates or re-creates per-context resources; nothing by default.
    virtual void onBind(SharedContext* context);
    // Forgets the remembered surface when it belongs to the given context group.
    virtual void release(SharedContext* context);
    // Releases the remembered surface's context group, if any.
    void unbind();

    RenderSurface* d_surface = nullptr;  // last surface bound to; not owned
    // d_surface's group when it was bound. Release goes by this, never by the
    // surface, which may be gone by then (an export's surface deleted before
    // the window it shared a group with).
    SharedContext* d_surfaceGroup = nullptr;
};
