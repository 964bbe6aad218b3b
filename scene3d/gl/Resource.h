// Resource: a GL object (display list, texture, buffer object) that lives in
// the group of contexts sharing it (SharedContext) and must be deleted while
// one of that group's contexts can still be made current.
#pragma once

class SharedContext;

class Resource {
public:
    virtual ~Resource() = default;
    // Registers the object in `context`; the caller stores the context in
    // d_context when this succeeds.
    virtual bool create(SharedContext* context);
    // When `context` is the owner: unregisters and forgets it. Subclasses
    // delete their GL object first.
    virtual void release(SharedContext* context);

    SharedContext* d_context = nullptr;  // owning group, or null; not counted
};
