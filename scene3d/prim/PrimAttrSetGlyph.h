// PrimAttrSetGlyph: the interned, shared PrimitiveAttrSet. One process-wide
// pool (a HashTable made on first use: a copy of the values -> the glyph)
// finds the glyph for a combination of values. The pool holds no reference:
// a glyph lives while primitives and callers hold it, and its destructor
// takes it out of the pool.
#pragma once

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
    explicit PrimAttrSetGlyph(const PrimitiveAttrSet& values) : PrimitiveAttrSet(values) {}
};
