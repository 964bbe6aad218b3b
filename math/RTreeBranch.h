// RTreeBranch<T, Data>: an R-tree node whose entries carry child nodes, each
// entry box being the union of its child's entry boxes. The branch owns its
// children.
#pragma once

#include "math/RTreeNode.h"

template <class T, class Data> class RTreeBranch : public RTreeNode<T, Data> {
public:
    using Item = RTreeNode<T, Data>*;
    static constexpr int M = RTreeNode<T, Data>::M;

    explicit RTreeBranch(RTreeBranch* parent) : RTreeNode<T, Data>(parent) {}

    bool isLeaf() const override { return false; }
    ~RTreeBranch() override
    {
        for (int i = 0; i < this->d_numEntries; ++i) delete d_items[i];
    }
    BoundingBox3<T> computeBox() const override { return this->unionOf(d_boxes); }

    Item d_items[M];             // child node of each entry
    BoundingBox3<T> d_boxes[M];  // union of each child's boxes
};
