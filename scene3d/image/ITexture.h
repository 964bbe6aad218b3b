// ITexture: a GL texture bound to a render surface like any IBindable: its
// bind makes the surface current, binds the texture to GL_TEXTURE_2D and
// uploads whatever is out of date.
#pragma once

#include "scene3d/surface/IBindable.h"
#include "core/Modifiable.h"
#include "core/RefObject.h"
#include "scene3d/image/TextureParams.h"

#include <cstdint>

class ITexture : public IBindable, public RefObject, public Modifiable {
public:
    ~ITexture() override = default;

    // Codes as in TextureParams. Take effect at the next bind.
    virtual void setFilters(std::uint32_t minFilter, std::uint32_t magFilter) = 0;
    virtual void setWrap(std::uint32_t wrapS, std::uint32_t wrapT) = 0;
    // A change makes the next bind upload again.
    virtual void setCompress(bool compress) = 0;
    virtual void setLoadFromFile(bool load) = 0;
    // A change makes the next bind upload again.
    virtual void setMaxLevels(std::uint32_t levels) = 0;
    virtual TextureParams getParams() const = 0;
};
