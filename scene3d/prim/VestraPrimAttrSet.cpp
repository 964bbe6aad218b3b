/*
 * Builds and compares the viewer's attribute sets. make and withKind fill a temporary value and
 * hand it to the glyph pool, which returns the shared set with those values. hash and equals
 * extend the base versions with the two flags.
 */
#include "scene3d/prim/VestraPrimAttrSet.h"

#include "scene3d/prim/VestraPrimAttrSetGlyph.h"

// Flags are stored as 0 or 1, so getAttr, hash and equals only ever see those two values.
VestraPrimAttrSet::VestraPrimAttrSet(std::uint32_t kind, Material* texture, bool opaque, float lineWidth,
                                     float pointSize, bool selected, bool shown)
    : PrimitiveAttrSet(kind, texture, opaque, lineWidth, pointSize), d_selected(selected ? 1 : 0),
      d_shown(shown ? 1 : 0)
{
}

VestraPrimAttrSet* VestraPrimAttrSet::make(std::uint32_t kind, Material* texture, bool opaque, float lineWidth,
                                           float pointSize, bool selected, bool shown)
{
    // The stack value only describes the wanted set; the pool returns its own glyph, never this
    // object.
    const VestraPrimAttrSet values(kind, texture, opaque, lineWidth, pointSize, selected, shown);
    return VestraPrimAttrSetGlyph::intern(values);
}

std::uint64_t VestraPrimAttrSet::getAttr(std::uint32_t index) const
{
    switch (index) {
    case kSelected:
        return d_selected;
    case kShown:
        return d_shown;
    default:
        // Indices other than 5 and 6 are answered by the base set.
        return PrimitiveAttrSet::getAttr(index);
    }
}

VestraPrimAttrSet* VestraPrimAttrSet::withKind(std::uint32_t kind) const
{
    // Copies every value, selected and shown included, then changes only the kind.
    VestraPrimAttrSet values(*this);
    values.d_kind = kind;
    return VestraPrimAttrSetGlyph::intern(values);
}

std::uint64_t VestraPrimAttrSet::hash() const
{
    // For example, selected 1 and shown 1 add 2, while (1, 0) and (0, 1) both add 1; equals tells
    // those two apart.
    return PrimitiveAttrSet::hash() + d_selected + d_shown;
}

bool VestraPrimAttrSet::equals(const VestraPrimAttrSet& other) const
{
    return PrimitiveAttrSet::equals(other) && d_selected == other.d_selected && d_shown == other.d_shown;
}
