// RTreeLeaf<T, Data>: an R-tree node whose entries carry the caller's data
// items. The items are not owned.
#pragma once

#include "math/RTreeNode.h"

template <class T, class Data> class RTreeLeaf : public RTreeNode<T, Data> {
public:
    using Item = Data;
    static constexpr int M = RTreeNode<T, Data>::M;

    explicit RTreeLeaf(RTreeBranch<T, Data>* parent) : RTreeNode<T, Data>(parent) {}

    bool isLeaf() const override { return true; }
    ~RTreeLeaf() override = default;
    BoundingBox3<T> computeBox() const override { return this->unionOf(d_boxes); }

    Item d_items[M];             // data item of each entry
    BoundingBox3<T> d_boxes[M];  // box each item was filed under
};
