// AttributeTree<E>: elements sorted by the attributes of their attribute
// sets, so that a drawing walk sets each state once per group.
//
// Layout: d_order lists one attribute index per level. The root branch has
// one child per value of attribute d_order[0], each of those one child per
// value of d_order[1], and so on; the children under the last index are
// leaves, one per distinct combination of values. d_leafCache maps the
// address of every attribute set filed so far to its leaf, so an element of
// a known set is filed by one lookup.
//
// E must have a free function `AttributeSet* attributeSetOf(const E&)`
// (found by argument-dependent lookup); an element without a set is not
// filed. Leaves and branches are made on insertion and destroyed only by
// prune(), which also takes their sets out of the cache.
#pragma once

#include "util/HashTable.h"
#include "util/Assert.h"
#include "scene3d/prim/AttributeBranch.h"
#include "scene3d/prim/AttributeLeaf.h"
#include "scene3d/prim/AttributeSet.h"
#include "scene3d/prim/DefAttributeLeaf.h"

#include <cstdint>
#include <vector>

template <class E> class AttributeTree {
public:
    using Node = AttributeNode<E>;
    using Branch = AttributeBranch<E>;
    using Leaf = AttributeLeaf<E>;
    using LeafCache = HashTable<AttributeSet*, Leaf*>;

    AttributeTree() = default;
    AttributeTree(const AttributeTree&) = delete;
    AttributeTree& operator=(const AttributeTree&) = delete;
    virtual ~AttributeTree() { delete d_root; }

    // The leaf for a new attribute set at the last level.
    virtual Leaf* createLeaf(std::uint32_t attrIndex, AttributeSet* attrSet)
    {
        return new DefAttributeLeaf<E>(attrIndex, attrSet);
    }

    // Adds a level below the existing ones; only an empty tree may change
    // its levels.
    void appendLevel(std::uint32_t attrIndex)
    {
        VISTREL_ASSERT("scene3d/AttributeTree", d_root == 0);
        d_order.push_back(attrIndex);
    }

    // Files the element in the leaf of its set, making the path to it when
    // the set is new. True for an element without a set; false when the
    // leaf refuses it.
    bool insert(E& element)
    {
        AttributeSet* attrSet = attributeSetOf(element);
        if (!attrSet) return true;
        Leaf** cached = d_leafCache.find(attrSet);
        Leaf* leaf = cached ? *cached : findOrMakeLeaf(attrSet);
        return leaf->add(element);
    }

    // Takes the element out of the leaf of its set; false when that set has
    // no leaf or the leaf does not hold it. With `prune`, empty nodes go at once.
    bool remove(E& element, bool prune)
    {
        AttributeSet* attrSet = attributeSetOf(element);
        if (!attrSet) return false;
        Leaf** cached = d_leafCache.find(attrSet);
        if (!cached) return false;
        const bool removed = (*cached)->remove(element);
        if (prune) this->prune();
        return removed;
    }

    // Destroys every empty leaf and every branch left without children,
    // depth first; the root too when nothing is left under it.
    void prune()
    {
        if (!d_root) return;
        pruneBranch(*d_root);
        if (d_root->isEmpty()) {
            delete d_root;
            d_root = nullptr;
        }
    }

    // Destroys every node; the elements are left wherever the leaves leave them.
    void clear()
    {
        delete d_root;
        d_root = nullptr;
        d_leafCache.clear();
    }

    // The leaf the set was filed in, or null.
    Leaf* cachedLeaf(AttributeSet* attrSet) const
    {
        Leaf** cached = d_leafCache.find(attrSet);
        return cached ? *cached : nullptr;
    }
    std::uint64_t cacheSize() const { return d_leafCache.size(); }
    Branch* getRoot() const { return d_root; }
    const std::vector<std::uint32_t>& getOrder() const { return d_order; }

    // Visits every leaf depth first in ascending key order.
    template <class F> void forEachLeaf(F&& visit) const
    {
        if (d_root) visitLeaves(*d_root, visit);
    }

protected:
    Branch* d_root = nullptr;            // null while the tree is empty
    std::vector<std::uint32_t> d_order;  // attribute index of each level; the last keys the leaves
    LeafCache d_leafCache{103, 0.75f};   // attribute-set address -> leaf

private:
    Leaf* findOrMakeLeaf(AttributeSet* attrSet)
    {
        VISTREL_ASSERT("scene3d/AttributeTree", !d_order.empty());
        if (!d_root) d_root = new Branch(Node::kNoAttr, 0);
        Branch* branch = d_root;
        const std::size_t last = d_order.size() - 1;
        for (std::size_t level = 0; level < last; ++level) {
            const std::uint32_t index = d_order[level];
            const std::uint64_t value = attrSet->getAttr(index);
            Node* next = branch->child(value);
            if (!next) {
                next = new Branch(index, value);
                branch->children()[value] = next;
            }
            branch = next->asBranch();
            VISTREL_ASSERT("scene3d/AttributeTree", branch != 0);
        }
        const std::uint64_t value = attrSet->getAttr(d_order[last]);
        Leaf* leaf = nullptr;
        if (Node* existing = branch->child(value)) {
            // A set equal in every sorted attribute to the one the leaf was
            // made for: it shares the leaf.
            leaf = existing->asLeaf();
            VISTREL_ASSERT("scene3d/AttributeTree", leaf != 0);
            leaf->addAlias(attrSet);
        } else {
            leaf = createLeaf(d_order[last], attrSet);
            branch->children()[value] = leaf;
        }
        d_leafCache.insert(attrSet, leaf);
        return leaf;
    }

    void pruneBranch(Branch& branch)
    {
        auto& children = branch.children();
        for (auto it = children.begin(); it != children.end();) {
            Node* node = it->second;
            bool empty = false;
            if (Branch* child = node->asBranch()) {
                pruneBranch(*child);
                empty = child->isEmpty();
            } else if (Leaf* leaf = node->asLeaf()) {
                empty = leaf->isEmpty();
                if (empty) forget(*leaf);
            }
            if (empty) {
                it = children.erase(it);
                delete node;
            } else {
                ++it;
            }
        }
    }

    void forget(Leaf& leaf)
    {
        d_leafCache.erase(leaf.getAttrSet());
        for (AttributeSet* alias : leaf.aliases()) d_leafCache.erase(alias);
    }

    template <class F> static void visitLeaves(Branch& branch, F& visit)
    {
        for (auto& child : branch.children()) {
            if (Branch* b = child.second->asBranch())
                visitLeaves(*b, visit);
            else
                visit(*child.second->asLeaf());
        }
    }
};
