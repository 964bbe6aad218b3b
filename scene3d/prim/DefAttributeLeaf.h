// DefAttributeLeaf<E>: the default leaf, a set of element addresses.
#pragma once

#include "scene3d/prim/AttributeLeaf.h"

#include <unordered_set>

template <class E> class DefAttributeLeaf : public AttributeLeaf<E> {
public:
    DefAttributeLeaf(std::uint32_t attrIndex, AttributeSet* attrSet) : AttributeLeaf<E>(attrIndex, attrSet) {}

    // Adding an element twice keeps one entry.
    bool add(E& element) override
    {
        d_elements.insert(&element);
        return true;
    }
    bool remove(E& element) override { return d_elements.erase(&element) != 0; }
    bool isEmpty() const override { return d_elements.empty(); }

    const std::unordered_set<E*>& elements() const { return d_elements; }

private:
    std::unordered_set<E*> d_elements;  // not owned
};
