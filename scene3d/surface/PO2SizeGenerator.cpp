/*
 * Proposes power-of-two segment sizes by doubling from 1; 100 gives 64.
 */
#include "scene3d/surface/PO2SizeGenerator.h"

std::uint32_t PO2SizeGenerator::nextSize(std::uint32_t remaining) const
{
    if (remaining == 0) return 0;
    std::uint32_t size = 1;
    while (size <= remaining / 2) size <<= 1;
    return size;
}
