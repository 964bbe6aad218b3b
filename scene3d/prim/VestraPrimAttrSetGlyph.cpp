/*
 * Forwards interning and the pool size to the glyph's own InternPool; a glyph being destroyed
 * removes itself from that pool.
 */
#include "scene3d/prim/VestraPrimAttrSetGlyph.h"

VestraPrimAttrSetGlyph* VestraPrimAttrSetGlyph::intern(const VestraPrimAttrSet& values)
{
    return Pool::intern(values);
}

std::uint64_t VestraPrimAttrSetGlyph::poolSize()
{
    return Pool::size();
}

VestraPrimAttrSetGlyph::~VestraPrimAttrSetGlyph()
{
    Pool::forget(*this, "scene3d/VestraPrimAttrSetGlyph");
}
