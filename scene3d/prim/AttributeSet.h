// AttributeSet: the render attributes a group of primitives needs, as the
// key that sorts them into an AttributeTree. Sets that primitives carry are
// interned (one shared object per combination of values), so the tree can
// also key on the set's address.
#pragma once

#include "core/RefObject.h"

#include <cstdint>

class AttributeSet : public RefObject {
public:
    AttributeSet() = default;
    ~AttributeSet() override = default;

    // Attribute `index` as an ordering key; 0 for an index the set lacks.
    virtual std::uint64_t getAttr(std::uint32_t index) const = 0;
    // A counted reference to the interned set equal to this one in every
    // attribute but the kind, which is `kind`.
    virtual AttributeSet* withKind(std::uint32_t kind) const = 0;
    // Consistent with the class's equality.
    virtual std::uint64_t hash() const = 0;
};

// `templ` refiled under another primitive kind: a counted reference to the
// interned set, of the template's own class; null for no template.
template <class Set> Set* withKind(std::uint32_t kind, const Set* templ)
{
    return templ ? templ->withKind(kind) : nullptr;
}
