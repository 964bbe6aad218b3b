// VestraPrimAttrSetGlyph: the interned, shared VestraPrimAttrSet, pooled by
// its values in an InternPool of its own.
#pragma once

#include "scene3d/prim/InternPool.h"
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
    using Pool = InternPool<VestraPrimAttrSetGlyph, VestraPrimAttrSet>;
    friend Pool;

    explicit VestraPrimAttrSetGlyph(const VestraPrimAttrSet& values) : VestraPrimAttrSet(values) {}
};
