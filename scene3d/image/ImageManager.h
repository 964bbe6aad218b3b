// ImageManager: the process-wide registry of images by name, through which
// the Java side and textures share images (file names or names the Java side
// chose). Created on first use and kept until the process ends.
//
// Java key morvane.scene3d.nativebuffered.ImageManager, static methods:
//   0 add(string name, Image ref)   null name files under ""; null image: nothing
//   1 remove(Image ref)
//   2 removeName(string name)
//   3 find(string name) -> u32 identifier of the first image under the name,
//     0 when there is none or it has no identifier any more
#pragma once

#include "scene3d/image/IImage.h"
#include "util/NameRegistry.h"

#include <string>

class ImageManager {
public:
    static ImageManager& instance();

    // The first image filed under `name` (one reference, the caller's);
    // else, when `load` is set, a new Image read from the file of that name,
    // which is not filed. Null when neither gives an image.
    static IImage* getImage(const std::string& name, bool load);
    // The registry holds a reference to each image it files.
    static void add(const std::string& name, IImage* image);
    static void remove(IImage* image);
    static void removeName(const std::string& name);

    const NameRegistry<IImage>& images() const { return d_images; }

private:
    ImageManager() = default;

    NameRegistry<IImage> d_images;
};
