// TextureResource: one GL texture name in a SharedContext. Embedded in a
// Texture; the texture decides when it must be made again elsewhere.
#pragma once

#include "scene3d/gl/Resource.h"

#include <cstdint>

class TextureResource : public Resource {
public:
    static constexpr std::uint32_t kNoTexture = 0xFFFFFFFFu;

    TextureResource() = default;
    TextureResource(const TextureResource&) = delete;
    TextureResource& operator=(const TextureResource&) = delete;
    ~TextureResource() override;

    // Makes the group current and generates one texture name there.
    bool create(SharedContext* context) override;
    // Deletes the texture with the owner's context current.
    void release(SharedContext* context) override;

    bool exists() const { return d_textureId != kNoTexture; }

    std::uint32_t d_textureId = kNoTexture;  // GL texture name, kNoTexture while none exists
};
