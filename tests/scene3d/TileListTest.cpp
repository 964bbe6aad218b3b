/*
 * Tests that split a length into segments and a rectangle into tiles, each driven by a size
 * generator that proposes the next piece from what is left. The expected values show the
 * power-of-two generator proposing the largest power of two not above its argument, and the fixed
 * one proposing the smaller of its argument and its size. expectConsistent checks the invariants
 * every segment list must keep, table cases pin exact sizes, and loops check the invariants over
 * many lengths. Each makeSegments or makeTiles call replaces what the list held before, and a
 * refused call leaves it empty.
 */
#include "scene3d/surface/FixedSizeGenerator.h"
#include "scene3d/surface/PO2SizeGenerator.h"
#include "scene3d/surface/SegmentList.h"
#include "scene3d/surface/TileList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Sizes = std::vector<std::uint32_t>;

// The top of the 32-bit range, where the largest power of two is 2^31 and the covered length no
// longer fits in 32 bits.
constexpr std::uint32_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// Takes one field of every segment in order, so a whole list can be compared with a brace list in
// a single EXPECT_EQ; usedOf and offsetsOf do the same for their fields.
Sizes sizesOf(const SegmentList& list)
{
    Sizes v;
    for (const auto& s : list.segments()) v.push_back(s.d_size);
    return v;
}
Sizes usedOf(const SegmentList& list)
{
    Sizes v;
    for (const auto& s : list.segments()) v.push_back(s.d_used);
    return v;
}
Sizes offsetsOf(const SegmentList& list)
{
    Sizes v;
    for (const auto& s : list.segments()) v.push_back(s.d_offset);
    return v;
}

// What every list must satisfy: offsets are running sums, the sizes cover the
// length, the used parts add up to it exactly and stay within their
// segments, and no segment passes the upper bound.
void expectConsistent(const SegmentList& list, std::uint32_t length, std::uint32_t upper, const std::string& label)
{
    // Sums are kept in 64 bits because a full-range list covers 2^32, which would wrap to 0 in 32
    // bits.
    std::uint64_t offset = 0;
    std::uint64_t used = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& s = list[i];
        EXPECT_EQ(s.d_offset, offset) << label << " segment " << i;
        // A size or used part of 0 would be a segment that makes no progress.
        EXPECT_GE(s.d_size, 1u) << label << " segment " << i;
        EXPECT_LE(s.d_size, upper) << label << " segment " << i;
        EXPECT_GE(s.d_used, 1u) << label << " segment " << i;
        EXPECT_LE(s.d_used, s.d_size) << label << " segment " << i;
        // Only the last segment may be partly outside the length.
        if (i + 1 < list.size()) {
            EXPECT_EQ(s.d_used, s.d_size) << label << " segment " << i;
        }
        offset += s.d_size;
        used += s.d_used;
    }
    // The padded last segment can make the covered length exceed the requested one, but the used
    // parts must add up to it exactly.
    EXPECT_EQ(list.coveredLength(), offset) << label;
    EXPECT_GE(list.coveredLength(), length) << label;
    EXPECT_EQ(used, length) << label;
    EXPECT_EQ(list.requestedLength(), length) << label;
}

TEST(SizeGenerators, ProposeTheirSizes)
{
    PO2SizeGenerator po2;
    // Expected pairs: 3 gives 2, 1000 gives 512, 1025 gives 1024, and 0 gives 0.
    const std::uint32_t po2Cases[][2] = {{0, 0},      {1, 1},       {2, 2},       {3, 2},
                                         {1000, 512}, {1024, 1024}, {1025, 1024}, {kMax32, 0x80000000u}};
    for (const auto& c : po2Cases) EXPECT_EQ(po2.nextSize(c[0]), c[1]) << "po2 of " << c[0];

    FixedSizeGenerator fixed(512);
    // The fixed generator proposes at most 512: 100 stays 100, 1000 and kMax32 become 512.
    const std::uint32_t fixedCases[][2] = {{1, 1}, {100, 100}, {512, 512}, {1000, 512}, {kMax32, 512}};
    for (const auto& c : fixedCases) EXPECT_EQ(fixed.nextSize(c[0]), c[1]) << "fixed of " << c[0];
}

TEST(SegmentList, FixedSegmentsOfTheBackingSurface)
{
    SegmentList list;
    // Arguments are the length, the two bounds and the generator: 1000 is split as 512 plus the
    // remaining 488, so the last segment is short rather than padded.
    ASSERT_TRUE(list.makeSegments(1000, 1, 512, FixedSizeGenerator(512)));
    EXPECT_EQ(sizesOf(list), (Sizes{512, 488}));
    EXPECT_EQ(offsetsOf(list), (Sizes{0, 512}));
    EXPECT_EQ(usedOf(list), (Sizes{512, 488}));

    // A second call on the same list replaces the earlier segments: 700 gives 512 and 188.
    ASSERT_TRUE(list.makeSegments(700, 1, 512, FixedSizeGenerator(512)));
    EXPECT_EQ(sizesOf(list), (Sizes{512, 188}));
    EXPECT_EQ(offsetsOf(list), (Sizes{0, 512}));
}

TEST(SegmentList, PowerOfTwoSegmentsMergeTheirEqualTail)
{
    // 512, 256, 128, 64 and a remainder of 40 padded to the lower bound 64;
    // the two 64s merge into 128.
    SegmentList list;
    ASSERT_TRUE(list.makeSegments(1000, 64, 1024, PO2SizeGenerator()));
    EXPECT_EQ(sizesOf(list), (Sizes{512, 256, 128, 128}));
    EXPECT_EQ(offsetsOf(list), (Sizes{0, 512, 768, 896}));
    // The last used part is 104 = 64 + 40, the two pieces merged into the final 128.
    EXPECT_EQ(usedOf(list), (Sizes{512, 256, 128, 104}));
    // 512 + 256 + 128 + 128 = 1024, which passes the length 1000 by the 24 padded units.
    EXPECT_EQ(list.coveredLength(), 1024u);
}

// a and b are the two bounds in either order; fixedSize matters only when po2 is false.
struct SegmentCase {
    const char* label;
    std::uint32_t length, a, b;
    bool po2;  // else fixed
    std::uint32_t fixedSize;
    Sizes sizes;
    Sizes used;
};

TEST(SegmentList, Cases)
{
    // For the upper bound 700, 2000 gives 700 and 700 (1024 clamped), then 512, 64, 16, 8 for the
    // remaining 600; the two 700s stay apart since 1400 would pass the bound. For 3000 under 1024
    // the remainder 952 gives 512, 256, 128, 56 = 32 + 16 + 8.
    const SegmentCase cases[] = {
        {"bounds given high first", 1000, 1024, 64, true, 0, {512, 256, 128, 128}, {512, 256, 128, 104}},
        {"nothing to cover", 0, 1, 512, true, 0, {}, {}},
        {"shorter than the lower bound", 5, 10, 100, false, 100, {10}, {5}},
        {"exactly the lower bound", 64, 64, 1024, true, 0, {64}, {64}},
        {"one power of two", 1024, 1, 1024, true, 0, {1024}, {1024}},
        {"clamped to the upper bound",
         3000,
         1,
         1024,
         true,
         0,
         {1024, 1024, 512, 256, 128, 32, 16, 8},
         {1024, 1024, 512, 256, 128, 32, 16, 8}},
        {"upper bound not a power of two",
         2000,
         1,
         700,
         true,
         0,
         {700, 700, 512, 64, 16, 8},
         {700, 700, 512, 64, 16, 8}},
        {"fixed size above the upper bound", 1000, 1, 300, false, 512, {300, 300, 300, 100}, {300, 300, 300, 100}},
        // 128, 64, 64: the tail merges once; the next comparison is 128 against
        // nothing before it, so the two 128s stay apart.
        {"merged tail is not merged again", 200, 64, 1024, true, 0, {128, 128}, {128, 72}},
        // 100 x 4: the last two merge (100, 100, 200); the next comparison is
        // one step towards the front (100 = 100), and the last two become 300.
        {"second merge compares one step further in", 400, 1, 1000, false, 100, {100, 300}, {100, 300}},
        // 300 x 4 -> 300, 300, 600; the next pair is equal but merging would
        // give 900, above the upper bound, so it stops.
        {"merge never passes the upper bound", 1200, 1, 700, false, 300, {300, 300, 600}, {300, 300, 600}},
        {"no merge when the sum passes the upper bound", 1024, 1, 512, true, 0, {512, 512}, {512, 512}},
    };
    for (const SegmentCase& c : cases) {
        SegmentList list;
        PO2SizeGenerator po2;
        FixedSizeGenerator fixed(c.fixedSize);
        // The cast gives both branches of the conditional the base type; both generators live
        // until the end of the iteration.
        const Tile1DSizeGenerator& gen = c.po2 ? static_cast<const Tile1DSizeGenerator&>(po2) : fixed;
        ASSERT_TRUE(list.makeSegments(c.length, c.a, c.b, gen)) << c.label;
        EXPECT_EQ(sizesOf(list), c.sizes) << c.label;
        EXPECT_EQ(usedOf(list), c.used) << c.label;
        // The larger bound is the upper one because cases may give the bounds high first.
        expectConsistent(list, c.length, c.a > c.b ? c.a : c.b, c.label);
    }
}

TEST(SegmentList, CoveredLengthMayPassThirtyTwoBits)
{
    // 2^31 + ... + 2 leaves 1, padded to the lower bound 2.
    SegmentList list;
    // 2^31 + ... + 2 = 2^32 - 2, and the last 1 is padded to 2, so the covered length is exactly
    // 2^32.
    ASSERT_TRUE(list.makeSegments(kMax32, 2, 0x80000000u, PO2SizeGenerator()));
    EXPECT_EQ(list.coveredLength(), 0x100000000ull);
    EXPECT_EQ(list.segments().back().d_used, 3u);  // the merged 2 + 2, of which 3 are inside
    expectConsistent(list, kMax32, 0x80000000u, "full range");
}

TEST(SegmentList, RefusesWhatWouldNeverFinish)
{
    SegmentList list;
    // Filled first so the test can show that a refused call clears the earlier segments.
    ASSERT_TRUE(list.makeSegments(1000, 1, 512, FixedSizeGenerator(512)));
    // An upper bound of 0, or a generator that proposes 0: refused, and the
    // list left empty rather than holding the earlier segments.
    EXPECT_FALSE(list.makeSegments(10, 0, 0, PO2SizeGenerator()));
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.coveredLength(), 0u);
    EXPECT_FALSE(list.makeSegments(10, 1, 512, FixedSizeGenerator(0)));
    EXPECT_EQ(list.size(), 0u);
    // Nothing to cover needs no progress.
    EXPECT_TRUE(list.makeSegments(0, 0, 0, FixedSizeGenerator(0)));
}

TEST(SegmentList, InvariantsOverManyLengthsAndBounds)
{
    // The bounds include a reversed pair, a pair with both bounds 1, and bounds that are not
    // powers of two.
    const std::uint32_t bounds[][2] = {{1, 1}, {1, 512}, {64, 1024}, {3, 100}, {100, 3}, {5, 700}, {256, 256}};
    for (const auto& bound : bounds) {
        const std::uint32_t upper = bound[0] > bound[1] ? bound[0] : bound[1];
        // A step of 7 from 0 to 2100 covers the empty length and lengths that fall between powers
        // of two.
        for (std::uint32_t length = 0; length <= 2100; length += 7) {
            SegmentList list;
            const std::string label = "length " + std::to_string(length) + " bounds " + std::to_string(bound[0]) + "," +
                                      std::to_string(bound[1]);
            ASSERT_TRUE(list.makeSegments(length, bound[0], bound[1], PO2SizeGenerator())) << label;
            expectConsistent(list, length, upper, "po2 " + label);
            // The fixed generator is sized at the upper bound, so each fixed list has full
            // segments and one short one.
            ASSERT_TRUE(list.makeSegments(length, bound[0], bound[1], FixedSizeGenerator(upper))) << label;
            expectConsistent(list, length, upper, "fixed " + label);
        }
    }
}

TEST(TileList, FixedTilesOverARender)
{
    TileList tiles;
    // Arguments are the width, the height, the two lower bounds, the two upper bounds, then the
    // generators for x and y.
    ASSERT_TRUE(tiles.makeTiles(1000, 700, 1, 1, 512, 512, FixedSizeGenerator(512), FixedSizeGenerator(512)));
    ASSERT_EQ(tiles.columns(), 2u);
    ASSERT_EQ(tiles.rows(), 2u);
    ASSERT_EQ(tiles.size(), 4u);
    struct Expected {
        std::uint32_t w, h, x0, y0, x1, y1;
    };
    // Bottom row first, x fastest. The fixed generator leaves the last
    // segments short, so allocated and used sizes agree.
    const Expected expected[] = {{512, 512, 0, 0, 511, 511},
                                 {488, 512, 512, 0, 999, 511},
                                 {512, 188, 0, 512, 511, 699},
                                 {488, 188, 512, 512, 999, 699}};
    for (std::size_t i = 0; i < 4; ++i) {
        const TileList::Tile& t = tiles[i];
        const Expected& e = expected[i];
        EXPECT_EQ(t.d_usedWidth, e.w) << i;
        EXPECT_EQ(t.d_usedHeight, e.h) << i;
        EXPECT_EQ(t.d_width, e.w) << i;
        EXPECT_EQ(t.d_height, e.h) << i;
        EXPECT_DOUBLE_EQ(t.d_invWidth, 1.0 / e.w) << i;
        EXPECT_DOUBLE_EQ(t.d_invHeight, 1.0 / e.h) << i;
        EXPECT_EQ(t.d_x0, e.x0) << i;
        EXPECT_EQ(t.d_y0, e.y0) << i;
        EXPECT_EQ(t.d_x1, e.x1) << i;
        EXPECT_EQ(t.d_y1, e.y1) << i;
    }
}

TEST(TileList, PowerOfTwoTilesTakeEachAxisOnItsOwn)
{
    // x: 512, 256, 128, 128; y: 128, 64 and 8 padded to 64, merged to 128, 128.
    TileList tiles;
    // y: 200 gives 128, then 72 left; 64 leaves 8, padded to 64, and the two 64s merge into one
    // 128 of which 72 is used.
    ASSERT_TRUE(tiles.makeTiles(1000, 200, 64, 64, 1024, 1024, PO2SizeGenerator(), PO2SizeGenerator()));
    ASSERT_EQ(tiles.columns(), 4u);
    ASSERT_EQ(tiles.rows(), 2u);
    // Tiles are indexed as row times columns plus column.
    const TileList::Tile& t = tiles[1 * 4 + 1];  // column 1, row 1
    EXPECT_EQ(t.d_width, 256u);
    EXPECT_EQ(t.d_height, 128u);
    EXPECT_EQ(t.d_usedWidth, 256u);
    EXPECT_EQ(t.d_usedHeight, 72u);
    EXPECT_DOUBLE_EQ(t.d_invWidth, 1.0 / 256);
    EXPECT_DOUBLE_EQ(t.d_invHeight, 1.0 / 128);
    EXPECT_EQ(t.d_x0, 512u);
    EXPECT_EQ(t.d_y0, 128u);
    EXPECT_EQ(t.d_x1, 767u);
    // 128 + 72 - 1 = 199, the last pixel row of the rectangle.
    EXPECT_EQ(t.d_y1, 199u);
}

TEST(TileList, TilesCoverEveryPixelOnce)
{
    const std::uint32_t sizes[][2] = {{1, 1}, {37, 5}, {130, 67}, {64, 64}, {200, 3}};
    for (const auto& size : sizes) {
        const std::uint32_t w = size[0], h = size[1];
        TileList tiles;
        // Bounds and generators differ per axis, and some sizes are below the lower bounds, so
        // padding and short tiles both occur.
        ASSERT_TRUE(tiles.makeTiles(w, h, 4, 2, 32, 16, PO2SizeGenerator(), FixedSizeGenerator(16)));
        std::vector<int> hits(std::size_t(w) * h, 0);
        for (const TileList::Tile& t : tiles.tiles()) {
            // Checked before counting so that no tile writes outside the hits array.
            ASSERT_LE(t.d_x1, w - 1);
            ASSERT_LE(t.d_y1, h - 1);
            EXPECT_EQ(t.d_x1 - t.d_x0 + 1, t.d_usedWidth);
            EXPECT_EQ(t.d_y1 - t.d_y0 + 1, t.d_usedHeight);
            for (std::uint32_t y = t.d_y0; y <= t.d_y1; ++y)
                for (std::uint32_t x = t.d_x0; x <= t.d_x1; ++x) ++hits[std::size_t(y) * w + x];
        }
        // A count of 0 is a gap and a count of 2 an overlap.
        for (std::size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i], 1) << w << "x" << h << " pixel " << i;
    }
}

TEST(TileList, EmptyAndRefusedRectangles)
{
    TileList tiles;
    ASSERT_TRUE(tiles.makeTiles(100, 100, 1, 1, 64, 64, PO2SizeGenerator(), PO2SizeGenerator()));
    // 100 under an upper bound of 64 gives 64, 32 and 4 on each axis, so 3 columns by 3 rows.
    ASSERT_EQ(tiles.size(), 9u);  // 64, 32, 4 each way

    // A zero width is accepted but yields no tiles, and the previous nine are gone.
    EXPECT_TRUE(tiles.makeTiles(0, 100, 1, 1, 64, 64, PO2SizeGenerator(), PO2SizeGenerator()));
    EXPECT_EQ(tiles.size(), 0u);
    EXPECT_EQ(tiles.columns(), 0u);
    EXPECT_EQ(tiles.rows(), 0u);

    ASSERT_TRUE(tiles.makeTiles(100, 100, 1, 1, 64, 64, PO2SizeGenerator(), PO2SizeGenerator()));
    // The second axis gets bounds of 0 and 0, which cannot make progress, so the call is refused
    // and the list is cleared.
    EXPECT_FALSE(tiles.makeTiles(100, 100, 1, 0, 64, 0, PO2SizeGenerator(), PO2SizeGenerator()));
    EXPECT_EQ(tiles.size(), 0u);
    EXPECT_EQ(tiles.columns(), 0u);
    EXPECT_EQ(tiles.rows(), 0u);
}

}  // namespace
