// ResourceSharer: the first base of every render surface (and only of
// render surfaces). Owns the
// surface's membership in a SharedContext (counted) and answers the small GL
// questions that texture and viewport code ask of a surface.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class GLExtensions;
class SharedContext;

class ResourceSharer {
public:
    ResourceSharer() = default;
    ResourceSharer(const ResourceSharer&) = delete;
    ResourceSharer& operator=(const ResourceSharer&) = delete;
    virtual ~ResourceSharer();

    virtual bool makeCurrent() = 0;
    virtual GLExtensions* getExtensions() = 0;

    // Leaves the current group and starts a group of its own.
    void newSharedContext();
    // Leaves the current group and joins `other`'s.
    void shareWith(ResourceSharer* other);
    // Leaves the current group and belongs to none.
    void leaveSharedContext();
    SharedContext* getSharedContext() const { return d_sharedContext; }

    // Whether textures must have power-of-two sides here: only when the
    // extensions are known and lack non-power-of-two support.
    bool needsPowerOfTwo();
    // 2^ceil(log2 x); 1 for x <= 1.
    static std::uint32_t nextPowerOfTwo(std::uint32_t x);
    // The texture side to use for x pixels: rounded up to a power of two
    // where needed, at most GL_MAX_TEXTURE_SIZE; 0 without a context.
    std::uint32_t textureSize(std::uint32_t x);
    // GL_MAX_VIEWPORT_DIMS, or (0, 0) without a context.
    std::pair<std::uint32_t, std::uint32_t> maxViewportDims();
    // The system's text for the last error.
    static std::string lastErrorText();

protected:
    SharedContext* d_sharedContext = nullptr;  // counted reference, or null
};
