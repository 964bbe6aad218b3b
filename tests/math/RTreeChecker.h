// RTreeChecker<T, Data>: walks an RTree and reports the first broken
// structural invariant: parent links, entry boxes equal to the union of their
// child's boxes, fill between m and M (the root: at most M, and at least 2
// when it is a branch), all leaves at the tree's height, the entry count, and
// agreement of the box map with the leaf entries.
#pragma once

#include "math/RTree.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <utility>
#include <vector>

template <class T, class Data> class RTreeChecker {
public:
    using Tree = RTree<T, Data>;
    using Node = typename Tree::Node;
    using Leaf = typename Tree::Leaf;
    using Branch = typename Tree::Branch;
    using Box = BoundingBox3<T>;

    static ::testing::AssertionResult check(const Tree& tree)
    {
        RTreeChecker c(tree);
        const Node* root = tree.root();
        if (!root) return ::testing::AssertionFailure() << "no root";
        if (root->d_parent) c.fail("root has a parent");
        if (!root->isLeaf() && root->d_numEntries < 2) c.fail("root branch with fewer than 2 entries");
        c.walk(root, 0);
        if (c.d_error.empty() && c.d_entries.size() != tree.size())
            c.fail("size() is " + std::to_string(tree.size()) + " but the leaves hold " +
                   std::to_string(c.d_entries.size()));
        if (c.d_error.empty() && tree.boxMap()) c.checkMap();
        if (!c.d_error.empty()) return ::testing::AssertionFailure() << c.d_error;
        return ::testing::AssertionSuccess();
    }

    // Every leaf entry, depth first in entry order.
    static std::vector<std::pair<Box, Data>> entries(const Tree& tree)
    {
        RTreeChecker c(tree);
        c.walk(tree.root(), 0);
        return c.d_entries;
    }

private:
    explicit RTreeChecker(const Tree& tree) : d_tree(tree) {}

    void fail(const std::string& what)
    {
        if (d_error.empty()) d_error = what;
    }

    void walk(const Node* node, int depth)
    {
        if (!d_error.empty()) return;
        if (node->d_numEntries > Tree::M) return fail("node over full");
        if (node != d_tree.root() && node->d_numEntries < Tree::m) return fail("node under full");
        if (node->isLeaf()) {
            if (depth != d_tree.height())
                return fail("leaf at depth " + std::to_string(depth) + ", height is " +
                            std::to_string(d_tree.height()));
            const Leaf* leaf = static_cast<const Leaf*>(node);
            for (int i = 0; i < leaf->d_numEntries; ++i) {
                if (!leaf->d_boxes[i].isValid()) return fail("invalid box in a leaf");
                d_entries.emplace_back(leaf->d_boxes[i], leaf->d_items[i]);
            }
            return;
        }
        if (depth >= d_tree.height()) return fail("branch at or below the leaf depth");
        const Branch* branch = static_cast<const Branch*>(node);
        for (int i = 0; i < branch->d_numEntries; ++i) {
            const Node* child = branch->d_items[i];
            if (!child) return fail("null child");
            if (child->d_parent != branch) return fail("child does not point back to its parent");
            if (!(branch->d_boxes[i] == child->computeBox())) {
                std::ostringstream s;
                s << "entry " << i << " at depth " << depth << " is not the union of its child's boxes";
                return fail(s.str());
            }
            walk(child, depth + 1);
        }
    }

    void checkMap()
    {
        const auto& map = *d_tree.boxMap();
        if (map.size() != d_entries.size())
            return fail("box map has " + std::to_string(map.size()) + " records for " +
                        std::to_string(d_entries.size()) + " entries");
        for (const auto& [box, data] : d_entries) {
            const Box* recorded = map.find(data);
            if (!recorded) return fail("entry without a record in the box map");
            if (!(*recorded == box)) return fail("box map record differs from the entry box");
        }
    }

    const Tree& d_tree;
    std::vector<std::pair<Box, Data>> d_entries;  // leaf entries seen so far
    std::string d_error;                          // first failure, empty while all is well
};
