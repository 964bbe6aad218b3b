/*
 * Fills the next element of the caller's array for each primitive received.
 */
#include "scene3d/prim/DrawablePrimCollector.h"

#include "scene3d/prim/Primitive.h"

void DrawablePrimCollector::add(Primitive* prim)
{
    // Once the array is full, each further primitive only raises the dropped count.
    if (d_next >= d_capacity) {
        ++d_dropped;
        return;
    }
    // A null primitive is stored with zero vertices.
    const std::uint32_t n = prim ? prim->getNumVerts() : 0;
    DrawablePrim& dp = d_prims[d_next++];
    dp.d_prim = prim;
    dp.d_numVerts = static_cast<std::uint16_t>(n > 0xFFFFu ? 0xFFFFu : n);
    // d_buffer and d_slot are left as they were.
    dp.d_firstVertex = 0;
}
