#include "scene3d/surface/SegmentList.h"

#include <algorithm>

bool SegmentList::makeSegments(std::uint32_t length, std::uint32_t a, std::uint32_t b,
                               const Tile1DSizeGenerator& generator)
{
    d_segments.clear();
    d_coveredLength = 0;
    d_requestedLength = 0;

    const std::uint32_t lo = std::min(a, b);
    const std::uint32_t hi = std::max(a, b);
    std::vector<std::uint32_t> sizes;
    std::uint32_t remaining = length;
    while (remaining > lo) {
        const std::uint32_t s = std::min(generator.nextSize(remaining), hi);
        if (s == 0) return false;  // would never finish
        remaining -= std::min(s, remaining);
        sizes.push_back(s);
    }
    if (remaining != 0) sizes.push_back(lo);

    // Merge equal neighbours from the end. Comparison k looks at positions
    // n-1-k and n-2-k of the list as it is now, so after a merge the next pair
    // lies one step further towards the front than the new last pair. A merge
    // always replaces the last two segments by their sum, which keeps the
    // covered length; it is refused when that sum would pass the upper bound
    // (only possible for k > 0, where the compared pair is not the last one).
    for (std::size_t k = 0;; ++k) {
        const std::size_t n = sizes.size();
        if (n < k + 2) break;
        const std::uint64_t x = sizes[n - 1 - k];
        const std::uint64_t y = sizes[n - 2 - k];
        if (x != y || x + y > hi) break;
        const std::uint64_t merged = std::uint64_t(sizes[n - 1]) + sizes[n - 2];
        if (merged > hi) break;
        sizes.pop_back();
        sizes.back() = static_cast<std::uint32_t>(merged);
    }

    d_segments.reserve(sizes.size());
    std::uint64_t offset = 0;
    for (std::uint32_t s : sizes) {
        // Every segment starts inside the requested length, so offsets fit.
        const std::uint64_t left = offset < length ? length - offset : 0;
        const auto used = static_cast<std::uint32_t>(std::min<std::uint64_t>(s, left));
        d_segments.push_back(Segment{s, used, static_cast<std::uint32_t>(offset)});
        offset += s;
    }
    d_coveredLength = offset;
    d_requestedLength = length;
    return true;
}
