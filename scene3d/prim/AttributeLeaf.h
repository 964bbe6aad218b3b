// AttributeLeaf<E>: the bottom node of an AttributeTree, holding the elements
// of one attribute set. The leaf holds a reference to the set it was made
// for and to any other set that was filed into it (an alias: a set equal to
// it in every attribute the tree sorts by), so that the addresses keying the
// tree's leaf cache stay valid while the leaf lives.
#pragma once

#include "scene3d/prim/AttributeNode.h"
#include "scene3d/prim/AttributeSet.h"

#include <cstdint>
#include <vector>

template <class E> class AttributeLeaf : public AttributeNode<E> {
public:
    AttributeLeaf(std::uint32_t attrIndex, AttributeSet* attrSet) : AttributeNode<E>(attrIndex), d_attrSet(attrSet)
    {
        if (d_attrSet) d_attrSet->ref();
    }
    ~AttributeLeaf() override
    {
        for (AttributeSet* alias : d_aliases) alias->unref();
        if (d_attrSet) d_attrSet->unref();
    }

    bool isLeaf() const override { return true; }
    bool isBranch() const override { return false; }
    AttributeBranch<E>* asBranch() override { return nullptr; }
    AttributeLeaf<E>* asLeaf() override { return this; }

    // False when the element cannot be held.
    virtual bool add(E& element) = 0;
    // False when the element is not held here.
    virtual bool remove(E& element) = 0;
    virtual bool isEmpty() const = 0;

    AttributeSet* getAttrSet() const { return d_attrSet; }
    const std::vector<AttributeSet*>& aliases() const { return d_aliases; }
    void addAlias(AttributeSet* attrSet)
    {
        attrSet->ref();
        d_aliases.push_back(attrSet);
    }

private:
    AttributeSet* d_attrSet;               // counted: the set the leaf was made for
    std::vector<AttributeSet*> d_aliases;  // counted: other sets filed here
};
