/*
 * Cuts a length into fixed-size segments: with size 256, 600 remaining gives 256, 256, then 88.
 */
#include "scene3d/surface/FixedSizeGenerator.h"

std::uint32_t FixedSizeGenerator::nextSize(std::uint32_t remaining) const
{
    return remaining < d_size ? remaining : d_size;
}
