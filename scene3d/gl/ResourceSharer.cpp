/*
 * Keeps a render surface's counted membership in one SharedContext, always leaving the old group
 * before starting or joining another, and answers texture-size and viewport limits through the
 * surface's own context.
 */
#include "scene3d/gl/ResourceSharer.h"

#include "platform/Platform.h"
#include "scene3d/gl/GLExtensions.h"
#include "scene3d/surface/RenderSurface.h"
#include "scene3d/gl/SharedContext.h"

#include <GL/gl.h>

namespace {
// Every ResourceSharer is the first base of a RenderSurface.
RenderSurface* surfaceOf(ResourceSharer* sharer)
{
    // A downcast with no check: it holds only because every ResourceSharer is a RenderSurface.
    return static_cast<RenderSurface*>(sharer);
}
}  // namespace

ResourceSharer::~ResourceSharer()
{
    // Subclasses leave their group in their own destructors, while they can
    // still be made current; this only drops a reference left over.
    if (d_sharedContext) d_sharedContext->unref();
}

void ResourceSharer::leaveSharedContext()
{
    if (!d_sharedContext) return;
    SharedContext* old = d_sharedContext;
    // Cleared first because unref may destroy the group; removeSurface runs while this surface is
    // still a member, so a last-member release can still make it current.
    d_sharedContext = nullptr;
    old->removeSurface(surfaceOf(this));
    old->unref();
}

void ResourceSharer::newSharedContext()
{
    leaveSharedContext();
    d_sharedContext = new SharedContext;
    d_sharedContext->addSurface(surfaceOf(this));
}

void ResourceSharer::shareWith(ResourceSharer* other)
{
    if (!other || other == this) return;
    SharedContext* group = other->d_sharedContext;
    if (group == d_sharedContext) return;
    if (group) group->ref();  // keep it alive while we leave ours
    leaveSharedContext();
    // The reference taken above becomes this surface's own.
    d_sharedContext = group;
    if (group) group->addSurface(surfaceOf(this));
}

bool ResourceSharer::needsPowerOfTwo()
{
    GLExtensions* ext = getExtensions();
    return ext && !ext->d_nonPowerOfTwo;
}

std::uint32_t ResourceSharer::nextPowerOfTwo(std::uint32_t x)
{
    std::uint32_t p = 1;
    while (p < x && p != 0x80000000u) p <<= 1;
    return p < x ? 0x80000000u : p;
}

std::uint32_t ResourceSharer::textureSize(std::uint32_t x)
{
    if (!makeCurrent()) return 0;
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximum);
    if (needsPowerOfTwo()) x = nextPowerOfTwo(x);
    const auto limit = static_cast<std::uint32_t>(maximum > 0 ? maximum : 0);
    // Example: with a 2048 maximum and power-of-two sides required, 600 gives 1024, and 3000 gives
    // 4096, which is cut to 2048.
    return x < limit ? x : limit;
}

std::pair<std::uint32_t, std::uint32_t> ResourceSharer::maxViewportDims()
{
    if (!makeCurrent()) return {0, 0};
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    return {static_cast<std::uint32_t>(dims[0]), static_cast<std::uint32_t>(dims[1])};
}

std::string ResourceSharer::lastErrorText()
{
    return platform::lastErrorText();
}
