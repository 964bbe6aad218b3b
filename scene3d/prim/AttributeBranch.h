// AttributeBranch<E>: an inner node of an AttributeTree. Its children are
// keyed by the value of the next level's attribute and kept in ascending key
// order, which is the order they are drawn in. It owns its children.
#pragma once

#include "scene3d/prim/AttributeNode.h"

#include <cstdint>
#include <map>

template <class E> class AttributeBranch : public AttributeNode<E> {
public:
    using Children = std::map<std::uint64_t, AttributeNode<E>*>;

    AttributeBranch(std::uint32_t attrIndex, std::uint64_t value) : AttributeNode<E>(attrIndex), d_value(value) {}
    ~AttributeBranch() override
    {
        for (auto& child : d_children) delete child.second;
    }

    bool isLeaf() const override { return false; }
    bool isBranch() const override { return true; }
    AttributeBranch<E>* asBranch() override { return this; }
    AttributeLeaf<E>* asLeaf() override { return nullptr; }

    std::uint64_t getValue() const { return d_value; }
    const Children& children() const { return d_children; }
    Children& children() { return d_children; }
    bool isEmpty() const { return d_children.empty(); }
    // The child under `value`, or null.
    AttributeNode<E>* child(std::uint64_t value) const
    {
        auto it = d_children.find(value);
        return it == d_children.end() ? nullptr : it->second;
    }

private:
    std::uint64_t d_value;  // this branch's key in its parent (0 for the root)
    Children d_children;    // owned
};
