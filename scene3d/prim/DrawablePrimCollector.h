// DrawablePrimCollector: fills a caller's array of DrawablePrim, one element
// per primitive received, with the primitive and its vertex count. The
// elements must not be held by a buffer while they are filled.
#pragma once

#include "scene3d/prim/DrawablePrim.h"
#include "scene3d/prim/PrimCollector.h"

#include <cstddef>

class DrawablePrimCollector : public PrimCollector {
public:
    // Writes from prims[start] on, never past prims[capacity - 1].
    DrawablePrimCollector(DrawablePrim* prims, std::size_t capacity, std::size_t start = 0)
        : d_prims(prims), d_capacity(capacity), d_next(start)
    {
    }

    // Primitives beyond the array's end are counted as dropped. A vertex
    // count above 65535 is stored as 65535, which no buffer accepts.
    void add(Primitive* prim) override;

    // Index of the next element to fill.
    std::size_t next() const { return d_next; }
    std::size_t dropped() const { return d_dropped; }

private:
    DrawablePrim* d_prims;      // the caller's array; not owned
    std::size_t d_capacity;     // elements in d_prims
    std::size_t d_next;         // next element to fill
    std::size_t d_dropped = 0;  // primitives that did not fit
};
