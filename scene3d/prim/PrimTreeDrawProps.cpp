/*
 * Copies and sets the draw flags, and every real change notifies with setModified(kAll); create
 * hands out a fresh object with the default flags.
 */
#include "scene3d/prim/PrimTreeDrawProps.h"

void PrimTreeDrawProps::copyFrom(const PrimTreeDrawProps& other)
{
    d_textures = other.d_textures;
    d_colors = other.d_colors;
    d_useColors = other.d_useColors;
    d_useTexCoords = other.d_useTexCoords;
    d_useNormals = other.d_useNormals;
    setModified(kAll);
}

PrimTreeDrawProps* PrimTreeDrawProps::create() const
{
    return new PrimTreeDrawProps();
}

void PrimTreeDrawProps::setFlag(std::uint8_t& flag, bool on)
{
    const std::uint8_t value = on ? 1 : 0;
    // An unchanged value returns before notifying, so setting the same value sends no
    // notification.
    if (flag == value) return;
    flag = value;
    setModified(kAll);
}
