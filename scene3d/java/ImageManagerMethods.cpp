// The Java key morvane.scene3d.nativebuffered.ImageManager: static methods
// 0 add(name, image), 1 remove(image), 2 removeName(name), 3 find(name) -> id.
// Names with unpaired surrogates are refused: as U+FFFD they would be one.
#include "bridge/ANativeHeader.h"
#include "bridge/NativeManager.h"
#include "scene3d/image/Image.h"
#include "scene3d/image/ImageManager.h"

#include <string>

namespace {

// An image's name, the null string counting as empty.
std::string readName(TransferStream& stream)
{
    return stream.readName().value_or(std::string());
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
    stream.writeUInt(object ? NativeManager::lookupId(object) : 0);
}

const StaticMethod s_statics[] = {&addImage, &removeImage, &removeName, &findImage};
ANativeHeader s_header{MethodTables(s_statics)};
ClassRegistration s_registration("morvane.scene3d.nativebuffered.ImageManager", &s_header);

}  // namespace
