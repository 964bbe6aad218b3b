/*
 * Holds the drawing values of a group of primitives, hashes and compares them for interning, and
 * builds interned sets through PrimAttrSetGlyph. Every set, whether a plain value or a glyph, owns
 * one material reference from construction to destruction. Floats are hashed and compared through
 * floatKey, so -0 and +0, or any two NaNs, yield the same set, while getAttr reports their raw
 * bits.
 */
#include "scene3d/prim/PrimitiveAttrSet.h"

#include "scene3d/prim/Material.h"
#include "scene3d/prim/PrimAttrSetGlyph.h"

#include <cmath>
#include <cstring>

PrimitiveAttrSet::PrimitiveAttrSet(std::uint32_t kind, Material* texture, bool opaque, float lineWidth, float pointSize)
    : d_texture(texture), d_kind(kind), d_opaque(opaque ? 1 : 0), d_lineWidth(lineWidth), d_pointSize(pointSize)
{
    if (d_texture) d_texture->ref();
}

PrimitiveAttrSet::PrimitiveAttrSet(const PrimitiveAttrSet& other)
    : AttributeSet(), d_texture(other.d_texture), d_kind(other.d_kind), d_opaque(other.d_opaque),
      d_lineWidth(other.d_lineWidth), d_pointSize(other.d_pointSize)
{
    if (d_texture) d_texture->ref();
}

PrimitiveAttrSet::~PrimitiveAttrSet()
{
    if (d_texture) d_texture->unref();
}

PrimitiveAttrSet* PrimitiveAttrSet::make(std::uint32_t kind, Material* texture, bool opaque, float lineWidth,
                                         float pointSize)
{
    // A temporary used only for lookup: a glyph built from it copies the values and takes its own
    // material reference, and this one drops its reference on return.
    const PrimitiveAttrSet values(kind, texture, opaque, lineWidth, pointSize);
    return PrimAttrSetGlyph::intern(values);
}

std::uint64_t PrimitiveAttrSet::getAttr(std::uint32_t index) const
{
    switch (index) {
    case kOpaque:
        return d_opaque;
    case kTexture:
        // The material's address as an integer, so sets are told apart by material identity, not
        // by texture contents.
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(d_texture));
    case kKind:
        return d_kind;
    case kLineWidth:
        // Raw bits, unlike floatKey: 1.0f gives 0x3F800000, and -0 and +0 give different values
        // here.
        return floatBits(d_lineWidth);
    case kPointSize:
        return floatBits(d_pointSize);
    default:
        return 0;
    }
}

PrimitiveAttrSet* PrimitiveAttrSet::withKind(std::uint32_t kind) const
{
    // The copy takes its own material reference; this set is left unchanged, and the result is a
    // different interned set unless the kind is the same.
    PrimitiveAttrSet values(*this);
    values.d_kind = kind;
    return PrimAttrSetGlyph::intern(values);
}

std::uint64_t PrimitiveAttrSet::hash() const
{
    // Example: opaque 1, kind 2, no material, width and size 1.0 give 1 + 2 + 0 + 0x3F800000 +
    // 0x3F800000 = 0x7F000003. A sum ignores which field a value came from, so equals must settle
    // any collision.
    return static_cast<std::uint64_t>(d_opaque) + d_kind +
           static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(d_texture)) + floatKey(d_lineWidth) +
           floatKey(d_pointSize);
}

bool PrimitiveAttrSet::equals(const PrimitiveAttrSet& other) const
{
    return d_texture == other.d_texture && d_kind == other.d_kind && d_opaque == other.d_opaque &&
           floatKey(d_lineWidth) == floatKey(other.d_lineWidth) && floatKey(d_pointSize) == floatKey(other.d_pointSize);
}

std::uint32_t PrimitiveAttrSet::floatKey(float value)
{
    // Every NaN maps to one key, so a set holding a NaN width still equals itself.
    if (std::isnan(value)) return 0x7FC00000u;
    // Catches -0 as well, since -0 == 0.
    if (value == 0.0f) return 0;
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint64_t PrimitiveAttrSet::floatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
