// RasterObj: an image shown as a flat picture in a scene, placed by a 4 x 4
// matrix (row-major, acting on column vectors). The picture is the image's
// shared RasterImg: one unit per pixel from (0, 0) to (width, height) at
// z = 0 before placement.
//
// It is drawn in the opaque pass when both its colour and its image are
// opaque, otherwise in the blended pass. The texture settings held here are
// applied to the shared RasterImg whenever this object draws.
//
// Java key morvane.scene3d.nativebuffered.RasterObj: no methods.
#pragma once

#include "scene3d/surface/IRenderable.h"
#include "scene3d/image/TextureParams.h"

#include <cstdint>

class IImage;
class RasterImg;

class RasterObj : public IRenderable {
public:
    RasterObj();
    ~RasterObj() override;

    // Shows `image` (null: nothing). Listens to the image's RasterImg.
    void setImage(IImage* image);
    IImage* getImage() const;
    RasterImg* getRasterImg() const { return d_rasterImg; }

    // The passes: each draws only when the picture belongs to it.
    bool render(RenderSurface* surface) override;
    bool renderBlended(RenderSurface* surface) override;
    // Draws the picture whatever the pass; true when there is nothing to draw.
    bool draw(RenderSurface* surface);
    // Draws the part of the picture inside the inclusive image pixel bounds.
    bool draw(RenderSurface* surface, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    // Whether the picture belongs to the blended pass.
    bool isTranslucent() const;

    // The placed corners of the picture.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;

    void setCompress(bool compress);
    void setFilters(std::uint32_t minFilter, std::uint32_t magFilter);
    void setMaxLevels(std::uint32_t levels);
    const TextureParams& getParams() const { return d_params; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return d_highlighted; }
    // 16 floats, row-major.
    void setMatrix(const float* matrix);
    const float* getMatrix() const { return d_matrix; }
    void setColor(float red, float green, float blue, float alpha);
    const float* getColor() const { return d_color; }

private:
    TextureParams d_params;
    RasterImg* d_rasterImg = nullptr;  // counted, shared with others showing the image
    bool d_highlighted = false;        // drawn yellow
    float d_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // row-major placement
    float d_color[4] = {1, 1, 1, 1};                                        // RGBA the texture is modulated with
};
