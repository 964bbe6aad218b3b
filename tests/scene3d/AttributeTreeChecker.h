// Invariant checks of an AttributeTree: the shape follows its levels, every
// leaf's sets have exactly the keys of its path, the leaf cache holds exactly
// the sets of the leaves in the tree, and (after pruning) no leaf or branch
// is empty.
#pragma once

#include "scene3d/prim/AttributeTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <vector>

template <class E> class AttributeTreeChecker {
public:
    explicit AttributeTreeChecker(const AttributeTree<E>& tree) : d_tree(tree) {}

    // `pruned`: the tree has just been pruned, so nothing in it may be empty.
    ::testing::AssertionResult check(bool pruned)
    {
        d_errors.str("");
        d_entries = 0;
        d_sets.clear();
        if (AttributeBranch<E>* root = d_tree.getRoot()) {
            if (root->getAttrIndex() != AttributeNode<E>::kNoAttr || root->getValue() != 0)
                fail("root is not marked as root");
            if (pruned && root->isEmpty()) fail("empty root after pruning");
            std::vector<std::uint64_t> path;
            walk(*root, path, pruned);
        }
        if (d_tree.cacheSize() != d_entries)
            fail("cache has " + std::to_string(d_tree.cacheSize()) + " entries, leaves have " +
                 std::to_string(d_entries) + " sets");
        const std::string errors = d_errors.str();
        if (errors.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << errors;
    }

private:
    void fail(const std::string& what) { d_errors << what << "\n"; }

    void walk(AttributeBranch<E>& branch, std::vector<std::uint64_t>& path, bool pruned)
    {
        const std::vector<std::uint32_t>& order = d_tree.getOrder();
        const std::size_t depth = path.size();  // level of the children
        for (auto& child : branch.children()) {
            AttributeNode<E>* node = child.second;
            if (depth >= order.size()) {
                fail("node below the last level");
                continue;
            }
            if (node->getAttrIndex() != order[depth]) fail("node with the attribute of another level");
            path.push_back(child.first);
            if (depth + 1 < order.size()) {
                AttributeBranch<E>* b = node->asBranch();
                if (!b || node->isLeaf()) {
                    fail("leaf above the last level");
                } else {
                    if (b->getValue() != child.first) fail("branch value differs from its key");
                    if (pruned && b->isEmpty()) fail("empty branch after pruning");
                    walk(*b, path, pruned);
                }
            } else {
                AttributeLeaf<E>* leaf = node->asLeaf();
                if (!leaf || node->isBranch())
                    fail("branch at the last level");
                else
                    checkLeaf(*leaf, path, pruned);
            }
            path.pop_back();
        }
    }

    void checkLeaf(AttributeLeaf<E>& leaf, const std::vector<std::uint64_t>& path, bool pruned)
    {
        if (pruned && leaf.isEmpty()) fail("empty leaf after pruning");
        std::vector<AttributeSet*> sets{leaf.getAttrSet()};
        sets.insert(sets.end(), leaf.aliases().begin(), leaf.aliases().end());
        const std::vector<std::uint32_t>& order = d_tree.getOrder();
        for (AttributeSet* set : sets) {
            ++d_entries;
            if (!d_sets.insert(set).second) fail("a set filed in two places");
            if (d_tree.cachedLeaf(set) != &leaf) fail("cache does not lead to the leaf of a set");
            for (std::size_t i = 0; i < order.size(); ++i)
                if (set->getAttr(order[i]) != path[i])
                    fail("set filed under the wrong key at level " + std::to_string(i));
        }
    }

    const AttributeTree<E>& d_tree;
    std::ostringstream d_errors;
    std::uint64_t d_entries = 0;     // sets held by the leaves walked
    std::set<AttributeSet*> d_sets;  // the same, to find duplicates
};
