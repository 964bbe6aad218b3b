#include "scene3d/prim/VestraPrimAttrSetGlyph.h"

#include "util/HashTable.h"
#include "util/Assert.h"

namespace {

// A copy of a set's values, floats as their key bits, so that equal keys
// hash alike.
struct VestraGlyphKey {
    std::uintptr_t texture;
    std::uint32_t kind;
    std::uint8_t opaque;
    std::uint32_t lineWidth;
    std::uint32_t pointSize;
    std::uint8_t selected;
    std::uint8_t shown;
};

VestraGlyphKey keyOf(const VestraPrimAttrSet& set)
{
    return VestraGlyphKey{reinterpret_cast<std::uintptr_t>(set.getTexture()),
                          set.getKind(),
                          static_cast<std::uint8_t>(set.isOpaque() ? 1 : 0),
                          PrimitiveAttrSet::floatKey(set.getLineWidth()),
                          PrimitiveAttrSet::floatKey(set.getPointSize()),
                          static_cast<std::uint8_t>(set.isSelected() ? 1 : 0),
                          static_cast<std::uint8_t>(set.isShown() ? 1 : 0)};
}

}  // namespace

template <>
struct HashTraits<VestraGlyphKey> {
    static std::uint64_t hash(const VestraGlyphKey& k)
    {
        return static_cast<std::uint64_t>(k.opaque) + k.kind + static_cast<std::uint64_t>(k.texture) + k.lineWidth +
               k.pointSize + k.selected + k.shown;
    }
    static bool equal(const VestraGlyphKey& a, const VestraGlyphKey& b)
    {
        return a.texture == b.texture && a.kind == b.kind && a.opaque == b.opaque && a.lineWidth == b.lineWidth &&
               a.pointSize == b.pointSize && a.selected == b.selected && a.shown == b.shown;
    }
};

namespace {

using Pool = HashTable<VestraGlyphKey, VestraPrimAttrSetGlyph*>;

// Never destroyed: glyphs held by static objects may die after it would.
Pool& pool()
{
    static Pool* table = new Pool(103, 0.75f);
    return *table;
}

}  // namespace

VestraPrimAttrSetGlyph* VestraPrimAttrSetGlyph::intern(const VestraPrimAttrSet& values)
{
    const VestraGlyphKey key = keyOf(values);
    if (VestraPrimAttrSetGlyph** found = pool().find(key)) {
        (*found)->ref();
        return *found;
    }
    auto* glyph = new VestraPrimAttrSetGlyph(values);
    pool().insert(key, glyph);
    return glyph;
}

std::uint64_t VestraPrimAttrSetGlyph::poolSize()
{
    return pool().size();
}

VestraPrimAttrSetGlyph::~VestraPrimAttrSetGlyph()
{
    const VestraGlyphKey key = keyOf(*this);
    VestraPrimAttrSetGlyph** entry = pool().find(key);
    VISTREL_ASSERT("scene3d/VestraPrimAttrSetGlyph", entry != 0 && *entry == this);
    pool().erase(key);
}
