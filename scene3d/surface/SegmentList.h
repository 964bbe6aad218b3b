// SegmentList: a length cut into segments, each with the size allocated for
// it, the part of it that the length actually uses, and its offset.
//
// Layout: d_segments in order along the axis; offsets are running sums of the
// allocated sizes. The allocated sizes may cover more than the requested
// length (the last segment is never smaller than the lower bound); the used
// sizes always add up to the requested length exactly.
#pragma once

#include "scene3d/surface/Tile1DSizeGenerator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class SegmentList {
public:
    struct Segment {
        std::uint32_t d_size;    // allocated size
        std::uint32_t d_used;    // part of d_size inside the requested length
        std::uint32_t d_offset;  // sum of the sizes before this segment
    };

    // Cuts `length` into segments proposed by `generator`, each clamped to
    // [min(a, b), max(a, b)]; a remainder not above the lower bound becomes
    // one segment of the lower bound. Then equal segments at the end are
    // merged while their sum stays within the upper bound. Returns false and
    // leaves the list empty when the upper bound is 0 or the generator
    // proposes 0 for a non-zero remainder. A length of 0 gives no segments.
    bool makeSegments(std::uint32_t length, std::uint32_t a, std::uint32_t b, const Tile1DSizeGenerator& generator);

    const std::vector<Segment>& segments() const { return d_segments; }
    std::size_t size() const { return d_segments.size(); }
    const Segment& operator[](std::size_t i) const { return d_segments[i]; }
    // Sum of the allocated sizes; may exceed 32 bits by up to the lower bound.
    std::uint64_t coveredLength() const { return d_coveredLength; }
    std::uint32_t requestedLength() const { return d_requestedLength; }

private:
    std::vector<Segment> d_segments;
    std::uint64_t d_coveredLength = 0;
    std::uint32_t d_requestedLength = 0;
};
