// RTreeNode<T, Data>: a node of RTree<T, Data>. The derived classes hold the
// entries: first the pointers (data items in a leaf, child nodes in a branch),
// then the boxes side by side. Entries 0..d_numEntries-1 are in use, in order.
// Nodes are aligned to cache lines so that the header and the pointers share
// the first line: taking a whole subtree reads one line a node.
#pragma once

#include "core/BoundingBox3.h"

template <class T, class Data = void*> class RTreeBranch;

template <class T, class Data = void*> class alignas(64) RTreeNode {
public:
    static constexpr int M = 4;  // most entries a node holds
    static constexpr int m = 2;  // fewest entries a node other than the root keeps

    explicit RTreeNode(RTreeBranch<T, Data>* parent) : d_parent(parent) {}
    RTreeNode(const RTreeNode&) = delete;
    RTreeNode& operator=(const RTreeNode&) = delete;

    virtual bool isLeaf() const = 0;
    virtual ~RTreeNode() = default;
    // The union of the entry boxes; empty for a node without entries.
    virtual BoundingBox3<T> computeBox() const = 0;

    RTreeBranch<T, Data>* d_parent;  // null for the root
    int d_numEntries = 0;

protected:
    BoundingBox3<T> unionOf(const BoundingBox3<T>* boxes) const
    {
        BoundingBox3<T> box;
        for (int i = 0; i < d_numEntries; ++i) box.grow(boxes[i]);
        return box;
    }
};
