// PrimAttrSetGlyph: the interned, shared PrimitiveAttrSet, pooled by its
// values in an InternPool of its own.
#pragma once

#include "scene3d/prim/InternPool.h"
#include "scene3d/prim/PrimitiveAttrSet.h"

#include <cstdint>

class PrimAttrSetGlyph : public PrimitiveAttrSet {
public:
    // The glyph equal to `values`, with one more reference for the caller;
    // made (count 1) and pooled when there is none.
    static PrimAttrSetGlyph* intern(const PrimitiveAttrSet& values);
    // Glyphs currently pooled.
    static std::uint64_t poolSize();

    ~PrimAttrSetGlyph() override;

private:
    using Pool = InternPool<PrimAttrSetGlyph, PrimitiveAttrSet>;
    friend Pool;

    explicit PrimAttrSetGlyph(const PrimitiveAttrSet& values) : PrimitiveAttrSet(values) {}
};
