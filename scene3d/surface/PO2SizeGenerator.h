// PO2SizeGenerator: power-of-two segments, for textures on hardware that
// needs power-of-two sides.
#pragma once

#include "scene3d/surface/Tile1DSizeGenerator.h"

class PO2SizeGenerator : public Tile1DSizeGenerator {
public:
    // The largest power of two not above `remaining`; 0 for 0.
    std::uint32_t nextSize(std::uint32_t remaining) const override;
};
