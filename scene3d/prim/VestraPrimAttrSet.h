// VestraPrimAttrSet: a PrimitiveAttrSet that also says whether its group is
// selected (attribute 5) and shown (attribute 6); the model viewer's sets.
// Both take part in hash() and equality.
#pragma once

#include "scene3d/prim/PrimitiveAttrSet.h"

#include <cstdint>

class VestraPrimAttrSet : public PrimitiveAttrSet {
public:
    enum VestraAttr : std::uint32_t { kSelected = 5, kShown = 6 };

    explicit VestraPrimAttrSet(std::uint32_t kind = 0, Material* texture = nullptr, bool opaque = true,
                               float lineWidth = 1.0f, float pointSize = 1.0f, bool selected = false,
                               bool shown = true);
    VestraPrimAttrSet(const VestraPrimAttrSet& other) = default;
    ~VestraPrimAttrSet() override = default;

    // The interned set with these values, counted for the caller.
    static VestraPrimAttrSet* make(std::uint32_t kind, Material* texture, bool opaque, float lineWidth, float pointSize,
                                   bool selected, bool shown);

    std::uint64_t getAttr(std::uint32_t index) const override;
    VestraPrimAttrSet* withKind(std::uint32_t kind) const override;
    std::uint64_t hash() const override;
    bool equals(const VestraPrimAttrSet& other) const;

    bool isSelected() const { return d_selected != 0; }
    bool isShown() const { return d_shown != 0; }

protected:
    std::uint8_t d_selected;  // 1 = drawn with the selection hatch and outline
    std::uint8_t d_shown;     // 0 = hidden: drawn only while selected
};
