/*
 * Exports a render to an image file. It checks the name, renders into a temporary FreeImage-backed
 * image through the render buffer's external target, then saves under a temporary name and renames
 * that into place.
 */
#include "scene3d/surface/RenderFile.h"

#include "scene3d/image/Image.h"

#include <FreeImage.h>

#include <filesystem>
#include <system_error>

namespace {

// Releases the image however the render ends.
struct ImageHold {
    Image* image = new Image();
    ~ImageHold() { image->unref(); }
};

bool writableImageName(const std::string& name)
{
    // An embedded NUL would cut the name passed to FreeImage. An existing directory is refused,
    // and the error_code form keeps a missing path from throwing.
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFIFFromFilename(name.c_str());
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(fif)) return false;
    std::error_code error;
    return !std::filesystem::is_directory(name, error);
}

}  // namespace

void RenderFile::setFileName(const std::string& name)
{
    d_fileName = name;
    setModified(kAll);
}

bool RenderFile::render(const Viewport& viewport)
{
    return renderToFile(d_fileName, &viewport);
}

bool RenderFile::renderToFile(const std::string& name, const Viewport* viewport)
{
    if (!writableImageName(name) || !d_layout || !d_backing || d_width == 0 || d_height == 0) return false;
    const Viewport whole(0, 0, static_cast<int>(d_width), static_cast<int>(d_height));
    const Viewport drawn = viewport ? *viewport : whole;
    if (!Viewport::intersect(drawn, whole)) return false;

    ImageHold hold;
    if (!hold.image->allocate(d_width, d_height, 24)) return false;
    // GL rows and FreeImage rows both start at the bottom; FreeImage keeps
    // 24-bit pixels in BGR order on little-endian hosts.
    const std::uint32_t format = FI_RGBA_RED == 2 ? 4 : 2;
    setExternalTarget(hold.image->getBits(), hold.image->getPitch(), 4, format);
    const bool rendered = RenderBuffer::render(drawn);
    // The target is cleared before the hold frees the image, so the buffer keeps no pointer to it.
    setExternalTarget(nullptr, 0, 0, 0);
    if (!rendered) return false;

    // The temporary name keeps the extension, which chooses the format.
    const std::string extension = std::filesystem::path(name).extension().string();
    // For out.png the temporary is out.png.partial.png.
    const std::string partial = name + ".partial" + extension;
    std::error_code error;
    bool saved = hold.image->save(partial);
    if (saved) {
        std::filesystem::rename(partial, name, error);
        saved = !error;
    }
    // A failed save or rename removes the temporary, ignoring errors.
    if (!saved) std::filesystem::remove(partial, error);
    return saved;
}
