// AttributeNode<E>: a node of an AttributeTree over elements E, either a
// branch (children keyed by the value of one attribute) or a leaf (the
// elements of one attribute set).
#pragma once

#include <cstdint>

template <class E> class AttributeBranch;
template <class E> class AttributeLeaf;

template <class E> class AttributeNode {
public:
    // The attribute index of the root, which no attribute value keys.
    static constexpr std::uint32_t kNoAttr = 0xFFFFFFFFu;

    explicit AttributeNode(std::uint32_t attrIndex) : d_attrIndex(attrIndex) {}
    AttributeNode(const AttributeNode&) = delete;
    AttributeNode& operator=(const AttributeNode&) = delete;
    virtual ~AttributeNode() = default;

    virtual bool isLeaf() const = 0;
    virtual bool isBranch() const = 0;
    // Null when the node is of the other kind.
    virtual AttributeBranch<E>* asBranch() = 0;
    virtual AttributeLeaf<E>* asLeaf() = 0;

    std::uint32_t getAttrIndex() const { return d_attrIndex; }

private:
    std::uint32_t d_attrIndex;  // attribute whose value keys this node in its parent
};
