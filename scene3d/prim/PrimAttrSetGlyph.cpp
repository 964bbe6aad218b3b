/*
 * Forwards interning and the pool count to the glyph pool, and each destroyed glyph removes itself
 * from that pool.
 */
#include "scene3d/prim/PrimAttrSetGlyph.h"

PrimAttrSetGlyph* PrimAttrSetGlyph::intern(const PrimitiveAttrSet& values)
{
    return Pool::intern(values);
}

std::uint64_t PrimAttrSetGlyph::poolSize()
{
    return Pool::size();
}

PrimAttrSetGlyph::~PrimAttrSetGlyph()
{
    Pool::forget(*this, "scene3d/PrimAttrSetGlyph");
}
