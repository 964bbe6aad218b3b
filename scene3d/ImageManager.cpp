/*
 * Keeps one process-wide registry of named images and offers it to Java as static commands.
 * getImage returns a referenced image from the registry, or loads a new one when asked. The stream
 * commands add entries, remove them by object or by name, and look them up by name.
 */
#include "scene3d/ImageManager.h"

#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"
#include "scene3d/Image.h"

ImageManager& ImageManager::instance()
{
    // Never destroyed: images may still be released while the process ends.
    static ImageManager* manager = new ImageManager();
    return *manager;
}

IImage* ImageManager::getImage(const std::string& name, bool load)
{
    // A registered image comes back with one more reference, which the caller now holds.
    if (IImage* image = instance().d_images.first(name)) {
        image->ref();
        return image;
    }
    if (!load) return nullptr;
    auto* image = new Image();
    if (image->load(name)) return image;
    // A failed load gives up the new image through unref and yields null.
    image->unref();
    return nullptr;
}

void ImageManager::add(const std::string& name, IImage* image)
{
    instance().d_images.add(name, image);
}

void ImageManager::remove(IImage* image)
{
    instance().d_images.remove(image);
}

void ImageManager::removeName(const std::string& name)
{
    instance().d_images.removeName(name);
}

namespace {

// A stream string, the null string counting as empty.
std::string readName(TransferStream& stream)
{
    return stream.readString().value_or(std::string());
}

void addImage(TransferStream& stream)
{
    const std::string name = readName(stream);
    Image* image = stream.readObject<Image>();
    ImageManager::add(name, image);
}

void removeImage(TransferStream& stream)
{
    ImageManager::remove(stream.readObject<Image>());
}

void removeName(TransferStream& stream)
{
    ImageManager::removeName(readName(stream));
}

void findImage(TransferStream& stream)
{
    IImage* image = ImageManager::instance().images().first(readName(stream));
    auto* object = dynamic_cast<INativeObject*>(image);
    // Java receives 0 when no image has that name or the image is no native object, and otherwise
    // its native id.
    stream.writeUInt(object ? NativeManager::lookupId(object) : 0);
}

// Java names these statics by position, from 0 for addImage to 3 for findImage.
const StaticMethod s_statics[] = {&addImage, &removeImage, &removeName, &findImage};
ANativeHeader s_header{MethodTables(s_statics)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.ImageManager", &s_header);

}  // namespace
