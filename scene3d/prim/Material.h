// Material: a counted holder of the texture of a surface material.
// Textured primitives carry the Material itself in their attribute set, so
// a group draws with whatever texture the material has at that moment, and
// the material outlives the display that made it while geometry uses it.
#pragma once

#include "core/RefObject.h"

class ITexture;

class Material : public RefObject {
public:
    // Takes a reference to the texture (may be null).
    explicit Material(ITexture* texture = nullptr);
    ~Material() override;

    ITexture* getTexture() const { return d_texture; }
    // Replaces the held texture (null: untextured).
    void setTexture(ITexture* texture);

private:
    ITexture* d_texture = nullptr;  // counted, or null
};
