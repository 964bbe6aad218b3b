// PrimitiveAttrSet: how a group of primitives is drawn. Attribute indices
// (getAttr): 0 opaque flag, 1 material address, 2 primitive kind, 3 line
// width bits, 4 point size bits; any other index gives 0.
//
// A plain PrimitiveAttrSet is a value used to build or look up a set;
// primitives only ever carry the interned glyphs that `make`, `withKind`
// and PrimAttrSetGlyph::intern hand out.
#pragma once

#include "scene3d/prim/AttributeSet.h"

#include <cstdint>

class Material;

class PrimitiveAttrSet : public AttributeSet {
public:
    enum Attr : std::uint32_t { kOpaque = 0, kTexture = 1, kKind = 2, kLineWidth = 3, kPointSize = 4 };

    // Takes a reference to the material.
    explicit PrimitiveAttrSet(std::uint32_t kind = 0, Material* texture = nullptr, bool opaque = true,
                              float lineWidth = 1.0f, float pointSize = 1.0f);
    // Copies the values; the copy holds its own reference to the material.
    PrimitiveAttrSet(const PrimitiveAttrSet& other);
    PrimitiveAttrSet& operator=(const PrimitiveAttrSet&) = delete;
    ~PrimitiveAttrSet() override;

    // The interned set with these values, counted for the caller.
    static PrimitiveAttrSet* make(std::uint32_t kind, Material* texture, bool opaque, float lineWidth, float pointSize);

    std::uint64_t getAttr(std::uint32_t index) const override;
    PrimitiveAttrSet* withKind(std::uint32_t kind) const override;
    // Wrapping sum of opaque, kind, material address and the two floats' key bits.
    std::uint64_t hash() const override;
    // Same material, kind and opacity, and floats equal as numbers (all NaNs
    // count as one value, so a set always equals itself).
    bool equals(const PrimitiveAttrSet& other) const;

    Material* getTexture() const { return d_texture; }
    std::uint32_t getKind() const { return d_kind; }
    bool isOpaque() const { return d_opaque != 0; }
    float getLineWidth() const { return d_lineWidth; }
    float getPointSize() const { return d_pointSize; }

    // The bits under which a float is hashed and compared: -0 as +0, every
    // NaN as one quiet NaN.
    static std::uint32_t floatKey(float value);
    // The raw bits of a float, zero-extended: its ordering key in the tree.
    static std::uint64_t floatBits(float value);

protected:
    Material* d_texture;    // counted; null for untextured groups
    std::uint32_t d_kind;   // a PrimKind code
    std::uint8_t d_opaque;  // 1 = opaque pass, 0 = translucent pass
    float d_lineWidth;      // added to the line width in force, minus 1
    float d_pointSize;      // added to the point size in force, minus 1
};
