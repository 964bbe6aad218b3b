/*
 * Shows the picture a name gives: the image filed under it in the ImageManager, or else the image
 * read from the file of that name.
 */
#include "mv/FileModelImageDisplay.h"

#include "scene3d/image/ImageManager.h"

void FileModelImageDisplay::setFile(const std::optional<std::string>& name)
{
    if (!name) {
        d_file.reset();
        d_loaded = false;
        setImage(nullptr);
        return;
    }
    IImage* image = ImageManager::getImage(*name, false);
    const bool filed = image != nullptr;
    // Calibrating sends the name with every change: keep what was read.
    if (!filed && d_loaded && d_file == name && getImage()) return;
    if (!filed) image = ImageManager::getImage(*name, true);
    setImage(image);
    if (image) image->unref();
    d_file = name;
    // Only an image read from the file counts as loaded, so a filed image is always fetched again
    // on the next call.
    d_loaded = image && !filed;
}
