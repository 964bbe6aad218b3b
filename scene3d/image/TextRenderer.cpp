/*
 * Draws text labels with an FTGL pixmap font at a window position, which setWorldPosition can
 * derive from a world point through a camera. The font file is read into memory on create and tied
 * to one shared context. It is released when that context goes, when the font path or size
 * changes, or when another context binds, and onBind makes it again. Drawing is bracketed: begin
 * sets a viewport-sized orthographic projection and blending, drawText places the raster position
 * and renders, and end restores the matrices; outside that bracket drawText does nothing.
 */
#include "scene3d/image/TextRenderer.h"

#include "scene3d/view/Camera.h"
#include "scene3d/surface/RenderSurface.h"
#include "scene3d/gl/SharedContext.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>

#include "platform/Platform.h"

#include <cmath>
#include <cstdio>

namespace {

// Larger files are no fonts a label needs; reading them would only eat memory.
constexpr std::size_t kMaxFontBytes = 256u << 20;

// The whole of a regular file, opened once and read through that handle, so
// that no pipe or device named or swapped in for it can stall the reader.
bool readFontFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::FILE* file = platform::openRegularFile(path, platform::FileAccess::Read);
    if (!file) return false;
    bytes.clear();
    unsigned char chunk[1 << 14];
    std::size_t got = 0;
    // The loop also stops when the next chunk would pass the cap. got is then nonzero, so the file
    // counts as not read. An empty file fails too.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() + got <= kMaxFontBytes)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool whole = got == 0 && !std::ferror(file);
    std::fclose(file);
    if (!whole) bytes.clear();
    return whole && !bytes.empty();
}

}  // namespace

TextRenderer::TextRenderer() = default;

TextRenderer::~TextRenderer()
{
    releaseFont(d_context);
    d_font.reset();
    if (d_camera) {
        d_camera->removeListener(this);
        RefObject::assign(d_camera, static_cast<Camera*>(nullptr));
    }
}

unsigned TextRenderer::faceSize(std::uint32_t pointSize)
{
    // Converts points to pixels at kResolution, rounded to nearest. At a resolution of 96, 12
    // points give (1152 + 36) / 72 = 16. The 64-bit product keeps large sizes from wrapping before
    // the cap.
    const std::uint64_t size = (static_cast<std::uint64_t>(pointSize) * kResolution + 36) / 72;
    return size > kMaxFaceSize ? kMaxFaceSize : static_cast<unsigned>(size);
}

bool TextRenderer::create(SharedContext* context)
{
    // If the context cannot be made current, nothing is recorded.
    if (!context || !context->makeCurrent()) return false;
    d_context = context;
    Resource::create(context);

    // The face reads from memory, which must outlive it.
    if (readFontFile(d_fontPath, d_fontBytes)) {
        auto font = std::make_unique<FTPixmapFont>(d_fontBytes.data(), d_fontBytes.size());
        // A font that fails to open leaves d_font null.
        if (font->Error() == 0) {
            font->CharMap(FT_ENCODING_UNICODE);
            font->UseDisplayList(true);
            d_font = std::move(font);
            applySize();
        }
    }
    // Without a font the bytes are freed, and swapping releases their capacity as well.
    if (!d_font) std::vector<unsigned char>().swap(d_fontBytes);
    // It counts as created even without a font, so drawText just skips and onBind does not try
    // again until a setter releases it.
    d_created = true;
    return true;
}

void TextRenderer::releaseFont(SharedContext* context)
{
    // Only the context the font was made in can release it.
    if (!d_created || !context || context != d_context) return;
    // Pixmap glyphs hold no GL objects, so the font goes even when the
    // group can no longer be made current.
    context->makeCurrent();
    d_font.reset();
    std::vector<unsigned char>().swap(d_fontBytes);
    d_created = false;
    Resource::release(context);
}

void TextRenderer::release(SharedContext* context)
{
    releaseFont(context);
    IRenderable::release(context);
}

void TextRenderer::onBind(SharedContext* context)
{
    // Nothing to do when the font was already made for this context and the context still holds
    // this resource.
    if (context && d_created && d_context == context && context->hasResource(this)) return;
    releaseFont(d_context);
    if (context) create(context);
}

void TextRenderer::applySize()
{
    if (!d_font) return;
    d_font->FaceSize(faceSize(d_pointSize), kResolution);
}

void TextRenderer::setFont(const std::string& path, const float rgba[4], std::uint32_t pointSize)
{
    // Releasing here makes the next bind read the font again with the new settings.
    releaseFont(d_context);
    d_fontPath = path;
    for (int i = 0; i < 4; ++i) d_color[i] = rgba[i];
    d_pointSize = pointSize;
    applySize();
    setModified(kAll);
}

void TextRenderer::setFontPath(const std::string& path)
{
    releaseFont(d_context);
    d_fontPath = path;
    setModified(kAll);
}

void TextRenderer::setPointSize(std::uint32_t pointSize)
{
    releaseFont(d_context);
    d_pointSize = pointSize;
    applySize();
    setModified(kAll);
}

void TextRenderer::setColor(const float rgba[4])
{
    // Colour is applied on each draw, so the font stays.
    for (int i = 0; i < 4; ++i) d_color[i] = rgba[i];
    setModified(kAll);
}

void TextRenderer::setCamera(Camera* camera)
{
    if (camera == d_camera) return;
    if (d_camera) d_camera->removeListener(this);
    if (camera) camera->addListener(this);
    RefObject::assign(d_camera, camera);
    setModified(kAll);
}

void TextRenderer::setOffsets(std::int32_t x, std::int32_t y, std::int32_t extra0, std::int32_t extra1)
{
    d_offsetX = x;
    d_offsetY = y;
    d_extra[0] = extra0;
    d_extra[1] = extra1;
}

void TextRenderer::setWorldPosition(double x, double y, double z)
{
    if (!d_camera) return;
    const double world[3] = {x, y, z};
    // Without a camera the position stays as it was.
    d_camera->worldToWindow(d_position, world);
}

void TextRenderer::setWindowPosition(double x, double y)
{
    setPosition(x, y, 0.0);
}

void TextRenderer::setPosition(double x, double y, double z)
{
    d_position[0] = x;
    d_position[1] = y;
    d_position[2] = z;
}

bool TextRenderer::begin(RenderSurface* surface)
{
    // A begin without an end is closed first, which keeps the matrix stacks balanced.
    end();
    if (!d_camera || !isVisible()) return false;
    const Viewport& v = d_camera->getViewport();
    if (v.d_width <= 0 || v.d_height <= 0) return false;
    if (!IRenderable::render(surface)) return false;

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    surface->loadProjectionStart();
    // One unit per viewport pixel, with depth 0..1.
    glOrtho(v.d_x, static_cast<double>(v.d_x) + v.d_width, v.d_y, static_cast<double>(v.d_y) + v.d_height, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    d_begun = true;
    return true;
}

void TextRenderer::drawText(const std::string& text)
{
    if (!d_begun || !d_font || !isVisible()) return;
    glPushMatrix();
    glColor4fv(d_color);
    // The depth is negated: the projection maps eye z 0..-1 to depth 0..1.
    glRasterPos3d(std::floor(d_position[0] + d_offsetX + 0.5), std::floor(d_position[1] + d_offsetY + 0.5),
                  -d_position[2]);
    d_font->Render(text.c_str());
    glPopMatrix();
}

void TextRenderer::end()
{
    // end without begin does nothing, so it may be called freely.
    if (!d_begun) return;
    d_begun = false;
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_BLEND);
}
