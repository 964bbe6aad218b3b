/*
 * Turns the numeric filter and wrap codes into GL enums through switches whose default arm takes
 * every higher code, and compares parameter sets field by field.
 */
#include "scene3d/image/TextureParams.h"

#include <GL/gl.h>

int TextureParams::glMinFilter(std::uint32_t code, bool mipmapped)
{
    // Without mipmaps, codes 2 and 3 both select GL_LINEAR.
    if (!mipmapped) return code < 2 ? GL_NEAREST : GL_LINEAR;
    switch (code) {
    case 0:
        return GL_NEAREST_MIPMAP_NEAREST;
    case 1:
        return GL_NEAREST_MIPMAP_LINEAR;
    case 2:
        return GL_LINEAR_MIPMAP_NEAREST;
    default:
        return GL_LINEAR_MIPMAP_LINEAR;
    }
}

int TextureParams::glMagFilter(std::uint32_t code)
{
    return code == 0 ? GL_NEAREST : GL_LINEAR;
}

int TextureParams::glWrap(std::uint32_t code)
{
    switch (code) {
    case 0:
        return GL_CLAMP;
    case 1:
        return GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

bool TextureParams::operator==(const TextureParams& other) const
{
    // All seven fields must match.
    return d_loadFromFile == other.d_loadFromFile && d_compress == other.d_compress &&
           d_maxLevels == other.d_maxLevels && d_minFilter == other.d_minFilter && d_magFilter == other.d_magFilter &&
           d_wrapS == other.d_wrapS && d_wrapT == other.d_wrapT;
}
