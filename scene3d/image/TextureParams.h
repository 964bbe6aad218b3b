// TextureParams: how a texture is made and sampled. Held by textures, by the
// tiled images that own tile textures and by the objects that show them, and
// copied from one to the next.
//
// Filter and wrap settings are codes, turned into GL enums here:
//   minFilter  without mipmaps 0, 1 nearest; 2, 3 linear
//              with mipmaps 0 nearest-mipmap-nearest, 1 nearest-mipmap-linear,
//              2 linear-mipmap-nearest, 3 linear-mipmap-linear
//   magFilter  0 nearest, 1 linear
//   wrap       0 clamp, 1 clamp to edge, 2 repeat
// Codes out of range read as the last code of their list.
#pragma once

#include <cstdint>

class TextureParams {
public:
    static constexpr std::uint32_t kAllLevels = 0xFFFFFFFFu;

    // GL values of the codes.
    static int glMinFilter(std::uint32_t code, bool mipmapped);
    static int glMagFilter(std::uint32_t code);
    static int glWrap(std::uint32_t code);

    bool operator==(const TextureParams& other) const;
    bool operator!=(const TextureParams& other) const { return !(*this == other); }

    bool d_loadFromFile = true;              // a texture named by file may (re)load the image
    bool d_compress = true;                  // S3TC when the context offers it
    std::uint32_t d_maxLevels = kAllLevels;  // mipmap levels to upload at most
    std::uint32_t d_minFilter = 3;
    std::uint32_t d_magFilter = 1;
    std::uint32_t d_wrapS = 2;
    std::uint32_t d_wrapT = 2;
};
