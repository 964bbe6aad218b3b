// RTreeTest<T>: the region test that steers RTree::query. For an entry box it
// tells whether to descend, to take the whole subtree, or to skip it.
#pragma once

#include "core/BoundingBox3.h"

template <class T> class RTreeTest {
public:
    enum Result {
        kPartial = 0,  // the box meets the region partly: keep testing below
        kInside = 1,   // the box lies wholly inside: take everything below untested
        kOutside = 2   // the box misses the region: skip it
    };

    virtual ~RTreeTest() = default;
    virtual Result test(const BoundingBox3<T>& box) const = 0;
};
