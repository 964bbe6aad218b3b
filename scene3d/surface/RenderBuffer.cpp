/*
 * Reads tiles rendered on the backing context's back buffer into a pixel target in memory, each at
 * its place on the virtual surface. render makes sure a target exists before the base class draws.
 * copyTile turns the format and alignment codes into glReadPixels pack settings, so the codes must
 * match how the target's rows are laid out.
 */
#include "scene3d/surface/RenderBuffer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <limits>
#include <new>

namespace {

GLenum glFormat(std::uint32_t code)
{
    switch (code) {
    case 1:
        return GL_COLOR_INDEX;
    case 2:
        return GL_RGB;
    case 3:
        return GL_RGBA;
    case 4:
        return GL_BGR_EXT;
    case 5:
        return GL_BGRA_EXT;
    default:
        return 0;
    }
}

std::uint32_t alignmentFor(std::uint32_t code)
{
    return code == 1 || code == 2 || code == 4 || code == 8 ? code : 0;
}

}  // namespace

std::uint32_t RenderBuffer::bytesPerPixel(std::uint32_t formatCode)
{
    switch (formatCode) {
    case 1:
        return 1;
    case 2:
    case 4:
        return 3;
    case 3:
    case 5:
        return 4;
    default:
        return 0;
    }
}

void RenderBuffer::setExternalTarget(std::uint8_t* pixels, std::size_t stride, std::uint32_t alignmentCode,
                                     std::uint32_t formatCode)
{
    // Owned pixels are freed first, so an external target never coexists with an owned one.
    // Listeners hear once with no target and once with the new one.
    d_owned.clear();
    d_owned.shrink_to_fit();
    d_pixels = nullptr;
    setModified(kAll);
    d_pixels = pixels;
    d_stride = stride;
    d_alignmentCode = alignmentFor(alignmentCode);
    d_formatCode = formatCode;
    setModified(kAll);
}

bool RenderBuffer::render(const Viewport& viewport)
{
    if (!d_layout || !d_backing || d_width == 0 || d_height == 0) return false;
    const std::uint64_t stride = 3ull * d_width;
    // An owned target from an earlier size is dropped and reallocated. An external target, with
    // d_owned empty, is kept as given.
    if (!d_owned.empty() && d_owned.size() != stride * d_height) {
        d_owned.clear();
        d_pixels = nullptr;
    }
    if (!d_pixels) {
        const std::uint64_t bytes = stride * d_height;
        // Above half the size_t range the count is refused before allocating. A failed allocation
        // returns false and leaves no target.
        if (bytes > std::numeric_limits<std::size_t>::max() / 2) return false;
        try {
            d_owned.resize(static_cast<std::size_t>(bytes));
        } catch (const std::bad_alloc&) {
            d_owned.clear();
            return false;
        }
        d_pixels = d_owned.data();
        d_stride = static_cast<std::size_t>(stride);
        d_formatCode = 2;
        d_alignmentCode = 1;
    }
    return VirtualRenderSurface::render(viewport);
}

void RenderBuffer::copyTile(const TileList::Tile&, const Viewport& inTile, const Viewport& onSurface)
{
    const GLenum format = glFormat(d_formatCode);
    const std::uint32_t bpp = bytesPerPixel(d_formatCode);
    if (!d_pixels || format == 0 || bpp == 0) return;
    if (onSurface.d_x < 0 || onSurface.d_y < 0 || inTile.d_width <= 0 || inTile.d_height <= 0) return;
    // 64-bit offsets: a large export passes 4 GiB long before its sides
    // pass 32 bits.
    std::uint8_t* dst = d_pixels + static_cast<std::uint64_t>(d_stride) * static_cast<std::uint64_t>(onSurface.d_y) +
                        static_cast<std::uint64_t>(bpp) * static_cast<std::uint64_t>(onSurface.d_x);
    glReadBuffer(GL_BACK);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    // Row length counts pixels. With alignment 4, a row of 1001 RGB pixels steps 3004 bytes, which
    // d_stride must match. A tile at surface (10, 20) with stride 3000 and bpp 3 starts at byte
    // 60030.
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(d_width));
    glPixelStorei(GL_PACK_ALIGNMENT, d_alignmentCode ? static_cast<GLint>(d_alignmentCode) : 4);
    glReadPixels(inTile.d_x, inTile.d_y, inTile.d_width, inTile.d_height, format, GL_UNSIGNED_BYTE, dst);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glEnable(GL_SCISSOR_TEST);
    glFlush();
}
