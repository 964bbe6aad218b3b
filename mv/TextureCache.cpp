/*
 * Shares one texture per file name across the process. get looks the name up in a map that is
 * never freed. On a miss it loads the image through ImageManager, wraps it in a Texture, files the
 * texture and returns the caller its own reference.
 */
#include "mv/TextureCache.h"

#include "scene3d/image/IImage.h"
#include "scene3d/image/ImageManager.h"
#include "scene3d/image/Texture.h"

#include <unordered_map>

namespace {

// Never destroyed: textures may be released while the process ends.
std::unordered_map<std::string, Texture*>& textures()
{
    static auto* map = new std::unordered_map<std::string, Texture*>();
    return *map;
}

}  // namespace

ITexture* TextureCache::get(const std::string& fileName)
{
    auto& map = textures();
    auto found = map.find(fileName);
    if (found != map.end()) {
        // A hit adds only the caller's reference; the reference from creation stays with the map.
        found->second->ref();
        return found->second;
    }
    IImage* image = ImageManager::getImage(fileName, true);
    // A failed load files nothing, so the next call tries the file again.
    if (!image) return nullptr;
    auto* texture = new Texture(image);
    image->unref();
    texture->setSourceName(fileName);
    map.emplace(fileName, texture);  // the cache's reference
    texture->ref();
    return texture;
}

std::size_t TextureCache::size()
{
    return textures().size();
}
