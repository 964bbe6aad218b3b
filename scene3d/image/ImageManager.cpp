/*
 * Forwards each static call to the one registry held by instance(). getImage hands back a counted
 * image, either one already filed under the name or a newly loaded one that stays unfiled.
 */
#include "scene3d/image/ImageManager.h"

#include "scene3d/image/Image.h"

ImageManager& ImageManager::instance()
{
    // Never destroyed: images may still be released while the process ends.
    static ImageManager* manager = new ImageManager();
    return *manager;
}

IImage* ImageManager::getImage(const std::string& name, bool load)
{
    if (IImage* image = instance().d_images.first(name)) {
        image->ref();
        return image;
    }
    if (!load) return nullptr;
    auto* image = new Image();
    // The new Image comes with its first reference, which becomes the caller's; a failed load
    // drops that reference and the caller gets null.
    if (image->load(name)) return image;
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
