// Texture: a rectangle of an image uploaded into one GL texture of the
// surface it is bound to.
//
// The upload fits the rectangle to the context: to power-of-two sides where
// the context needs them and to GL_MAX_TEXTURE_SIZE, by rescaling the whole
// image (Catmull-Rom) and the rectangle with it. It then uploads as many
// mipmap levels as the parameters allow, S3TC-compressed when asked for and
// offered, uncompressed when compression fails.
//
// The GL texture lives in a SharedContext (d_resource). Binding in a surface
// of another group deletes it there and makes it again, uploading anew. An
// upload is redone when the image changed since (its stamp moved on) or a
// setting that shapes the upload changed.
#pragma once

#include "scene3d/image/ITexture.h"
#include "scene3d/image/TextureResource.h"

#include <cstdint>
#include <string>
#include <utility>

class IImage;

class Texture : public ITexture {
public:
    static constexpr std::uint32_t kToEdge = 0xFFFFFFFFu;  // a rectangle side reaching the image's edge

    Texture() = default;
    // The rectangle (x, y, width, height) of `image` (counted; may be null).
    explicit Texture(IImage* image, std::uint32_t x = 0, std::uint32_t y = 0, std::uint32_t width = kToEdge,
                     std::uint32_t height = kToEdge);
    // The image filed under `sourceName` in the ImageManager, or read from
    // that file, fetched when first uploaded.
    explicit Texture(const std::string& sourceName);
    ~Texture() override;

    // Makes the surface current, binds the texture and uploads it when
    // needed. False when the surface cannot be used, there is no image, or
    // the upload fails (the texture is then left without contents).
    bool bind(RenderSurface* surface) override;
    // Keeps the GL texture when it is registered in `context`; otherwise
    // deletes it in its old group and makes it in `context`.
    void onBind(SharedContext* context) override;
    // Deletes the GL texture when it lives in `context`.
    void release(SharedContext* context) override;

    void setFilters(std::uint32_t minFilter, std::uint32_t magFilter) override;
    void setWrap(std::uint32_t wrapS, std::uint32_t wrapT) override;
    void setCompress(bool compress) override;
    // False drops the image reference (a texture made from it stays); true
    // fetches the image by source name when none is held.
    void setLoadFromFile(bool load) override;
    void setMaxLevels(std::uint32_t levels) override;
    TextureParams getParams() const override { return d_params; }

    // A different image makes the next bind upload again.
    void setImage(IImage* image);
    IImage* getImage() const { return d_image; }
    void setSourceName(const std::string& name) { d_sourceName = name; }
    const std::string& sourceName() const { return d_sourceName; }
    // A different rectangle makes the next bind upload again.
    void setSourceRect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);

    // The GL texture name, or TextureResource::kNoTexture.
    std::uint32_t textureId() const { return d_resource.d_textureId; }
    TextureResource& resource() { return d_resource; }
    const TextureResource& resource() const { return d_resource; }
    bool isUploaded() const { return d_uploaded; }
    bool isMipmapped() const { return d_mipmapped; }
    // Levels in the last upload.
    std::uint32_t levels() const { return d_levels; }
    // Size of the image the last upload read from (after any rescaling).
    std::pair<std::uint32_t, std::uint32_t> imageSize() const { return {d_imageWidth, d_imageHeight}; }
    // Size of level 0 of the last upload.
    std::pair<std::uint32_t, std::uint32_t> textureSize() const { return {d_textureWidth, d_textureHeight}; }

private:
    bool upload(RenderSurface* surface, IImage& source);
    // Defines and fills levels 0, 1, ... of the bound texture from the
    // rectangle of `image`; returns how many succeeded.
    std::uint32_t uploadLevels(IImage& image, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                               std::uint32_t height, bool compress);
    void setParameters();
    void clearFlags();

    IImage* d_image = nullptr;  // counted, or null: then d_sourceName names it
    std::string d_sourceName;   // UTF-8 name for the ImageManager
    TextureResource d_resource;
    bool d_uploaded = false;       // the GL texture holds the image
    bool d_parametersSet = false;  // filters and wrap are set on the GL texture
    TextureParams d_params;
    bool d_mipmapped = false;  // more than one level was uploaded
    std::uint32_t d_x = 0;     // source rectangle in image pixels
    std::uint32_t d_y = 0;
    std::uint32_t d_width = kToEdge;
    std::uint32_t d_height = kToEdge;
    std::uint32_t d_uploadedStamp = 0;  // the image's stamp when it was uploaded
    std::uint32_t d_imageWidth = 0;
    std::uint32_t d_imageHeight = 0;
    std::uint32_t d_textureWidth = 0;
    std::uint32_t d_textureHeight = 0;
    std::uint32_t d_levels = 0;
};
