// VestraPrimAttrSetGlyph: the interned, shared VestraPrimAttrSet, with a
// process-wide pool of its own (a HashTable made on first use: a copy of the
// values -> the glyph). The pool holds no reference; a glyph's destructor
// takes it out of the pool.
#pragma once

#include "scene3d/prim/VestraPrimAttrSet.h"

#include <cstdint>

class VestraPrimAttrSetGlyph : public VestraPrimAttrSet {
public:
    // The glyph equal to `values`, with one more reference for the caller;
    // made (count 1) and pooled when there is none.
    static VestraPrimAttrSetGlyph* intern(const VestraPrimAttrSet& values);
    // Glyphs currently pooled.
    static std::uint64_t poolSize();

    ~VestraPrimAttrSetGlyph() override;

private:
    explicit VestraPrimAttrSetGlyph(const VestraPrimAttrSet& values) : VestraPrimAttrSet(values) {}
};
