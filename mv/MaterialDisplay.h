// MaterialDisplay: a surface material as geometry records name it: a colour
// (red, green, blue, alpha bytes) and a Material holding an optional texture,
// with the model-space size of one repetition of the texture.
//
// Geometry copies the colour and texture coordinates into its vertices when
// it arrives; textured primitives carry the Material itself, so a new
// texture image shows at once, and the Material outlives the display while
// geometry uses it.
#pragma once

#include "core/RefObject.h"

#include <cstdint>

class ITexture;
class Material;

class MaterialDisplay : public RefObject {
public:
    // Opaque white, untextured, tiles of 1 x 1.
    MaterialDisplay();
    ~MaterialDisplay() override;

    // value x 255 truncated toward zero; values beyond 0..1 are clamped and
    // NaN gives 0.
    static std::uint8_t colorByte(float value);

    void setColor(const std::uint8_t rgba[4]);
    // The material's texture (counted); null leaves it untextured.
    void setTexture(ITexture* texture);
    void setTileSize(double width, double height);

    const std::uint8_t* getColor() const { return d_color; }
    Material* getMaterial() const { return d_material; }
    // Whether geometry made now would be textured.
    bool isTextured() const;
    double getTileWidth() const { return d_tileWidth; }
    double getTileHeight() const { return d_tileHeight; }

private:
    std::uint8_t d_color[4] = {255, 255, 255, 255};
    Material* d_material;  // counted, made by the constructor
    double d_tileWidth = 1.0;
    double d_tileHeight = 1.0;
};
