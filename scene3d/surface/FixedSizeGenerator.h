// FixedSizeGenerator: segments of one fixed size, the last one shorter; used
// to cut a large render into pieces the size of a real surface.
#pragma once

#include "scene3d/surface/Tile1DSizeGenerator.h"

class FixedSizeGenerator : public Tile1DSizeGenerator {
public:
    explicit FixedSizeGenerator(std::uint32_t size) : d_size(size) {}

    // The smaller of the fixed size and `remaining`.
    std::uint32_t nextSize(std::uint32_t remaining) const override;
    std::uint32_t size() const { return d_size; }

private:
    std::uint32_t d_size;
};
