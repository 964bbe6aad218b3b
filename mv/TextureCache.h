// TextureCache: the process-wide textures of image files, by file name, so
// that every material naming a file shares one texture. A texture is made
// and filed the first time its file is asked for and kept until the process
// ends; a file that cannot be read is not filed, and is tried again the next
// time it is named.
#pragma once

#include <cstddef>
#include <string>

class ITexture;

class TextureCache {
public:
    // The texture of the file (one reference, the caller's), or null when
    // the file cannot be read. An image filed in the ImageManager under
    // the name is used before the file.
    static ITexture* get(const std::string& fileName);
    // Textures filed so far.
    static std::size_t size();
};
