/*
 * Holds a colour, a tile size and a counted Material that is created with the display and released
 * with it; the texture lives on that Material, and isTextured reads it back from there.
 */
#include "mv/MaterialDisplay.h"

#include "scene3d/prim/Material.h"

MaterialDisplay::MaterialDisplay() : d_material(new Material()) {}

MaterialDisplay::~MaterialDisplay()
{
    d_material->unref();
}

std::uint8_t MaterialDisplay::colorByte(float value)
{
    // The negated test catches NaN as well as zero and negatives; 0.5 gives 127.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<std::uint8_t>(value * 255.0f);
}

void MaterialDisplay::setColor(const std::uint8_t rgba[4])
{
    for (int i = 0; i < 4; ++i) d_color[i] = rgba[i];
}

void MaterialDisplay::setTexture(ITexture* texture)
{
    d_material->setTexture(texture);
}

void MaterialDisplay::setTileSize(double width, double height)
{
    d_tileWidth = width;
    d_tileHeight = height;
}

bool MaterialDisplay::isTextured() const
{
    return d_material->getTexture() != nullptr;
}
