#include "scene3d/prim/PrimAttrSetGlyph.h"

#include "util/HashTable.h"
#include "util/Assert.h"

namespace {

// A copy of a set's values, floats as their key bits, so that equal keys
// hash alike.
struct GlyphKey {
    std::uintptr_t texture;
    std::uint32_t kind;
    std::uint8_t opaque;
    std::uint32_t lineWidth;
    std::uint32_t pointSize;
};

GlyphKey keyOf(const PrimitiveAttrSet& set)
{
    return GlyphKey{reinterpret_cast<std::uintptr_t>(set.getTexture()), set.getKind(),
                    static_cast<std::uint8_t>(set.isOpaque() ? 1 : 0),
                    PrimitiveAttrSet::floatKey(set.getLineWidth()), PrimitiveAttrSet::floatKey(set.getPointSize())};
}

}  // namespace

template <>
struct HashTraits<GlyphKey> {
    static std::uint64_t hash(const GlyphKey& k)
    {
        return static_cast<std::uint64_t>(k.opaque) + k.kind + static_cast<std::uint64_t>(k.texture) + k.lineWidth +
               k.pointSize;
    }
    static bool equal(const GlyphKey& a, const GlyphKey& b)
    {
        return a.texture == b.texture && a.kind == b.kind && a.opaque == b.opaque && a.lineWidth == b.lineWidth &&
               a.pointSize == b.pointSize;
    }
};

namespace {

using Pool = HashTable<GlyphKey, PrimAttrSetGlyph*>;

// Never destroyed: glyphs held by static objects may die after it would.
Pool& pool()
{
    static Pool* table = new Pool(103, 0.75f);
    return *table;
}

}  // namespace

PrimAttrSetGlyph* PrimAttrSetGlyph::intern(const PrimitiveAttrSet& values)
{
    const GlyphKey key = keyOf(values);
    if (PrimAttrSetGlyph** found = pool().find(key)) {
        (*found)->ref();
        return *found;
    }
    auto* glyph = new PrimAttrSetGlyph(values);
    pool().insert(key, glyph);
    return glyph;
}

std::uint64_t PrimAttrSetGlyph::poolSize()
{
    return pool().size();
}

PrimAttrSetGlyph::~PrimAttrSetGlyph()
{
    const GlyphKey key = keyOf(*this);
    PrimAttrSetGlyph** entry = pool().find(key);
    VISTREL_ASSERT("scene3d/PrimAttrSetGlyph", entry != 0 && *entry == this);
    pool().erase(key);
}
