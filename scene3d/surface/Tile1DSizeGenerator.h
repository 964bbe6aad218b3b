// Tile1DSizeGenerator: proposes the size of the next segment when a length is
// cut into segments (SegmentList::makeSegments). The list clamps the proposal
// to its bounds; a proposal of 0 makes no progress and is refused there.
#pragma once

#include <cstdint>

class Tile1DSizeGenerator {
public:
    virtual ~Tile1DSizeGenerator() = default;
    // The next segment's size for `remaining` (> 0) units still to cover.
    virtual std::uint32_t nextSize(std::uint32_t remaining) const = 0;
};
