#include "math/BoxRTreeTest.h"
#include "math/RTree.h"
#include "RTreeChecker.h"
#include "TestRegions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

using Box = BoundingBox3<double>;
using Tree = RTree<double, int*>;
using Checker = RTreeChecker<double, int*>;
using Result = RTreeTest<double>::Result;

// A box of unit height and depth spanning x0..x1.
Box span(double x0, double x1)
{
    return Box(x0, 0, 0, x1, 1, 1);
}

std::vector<std::pair<int*, bool>> queryAll(const Tree& tree, const Box3<double>& region)
{
    BoxRTreeTest<double> test(region);
    std::vector<std::pair<int*, bool>> hits;
    tree.query(test, [&](int* d, bool inside) { hits.emplace_back(d, inside); });
    std::sort(hits.begin(), hits.end());
    return hits;
}

// The data items of one leaf, in entry order.
std::vector<int*> leafItems(const Tree::Node* node)
{
    EXPECT_TRUE(node->isLeaf());
    const auto* leaf = static_cast<const Tree::Leaf*>(node);
    return std::vector<int*>(leaf->d_items, leaf->d_items + leaf->d_numEntries);
}

const Tree::Node* child(const Tree::Node* node, int i)
{
    return static_cast<const Tree::Branch*>(node)->d_items[i];
}

TEST(RTree, StartsAsAnEmptyLeafAndFindsNothing)
{
    Tree tree;
    EXPECT_TRUE(tree.root()->isLeaf());
    EXPECT_EQ(tree.size(), 0u);
    EXPECT_TRUE(Checker::check(tree));
    Box3<double> everything(TestRegions::box(-1e9, -1e9, -1e9, 1e9, 1e9, 1e9).data());
    EXPECT_TRUE(queryAll(tree, everything).empty());
}

// Five items in unit-section boxes along x: the fifth splits the root leaf.
// Seeds are the pair wasting most volume; the rest go by largest preference,
// unless a group needs every remaining entry to reach two.
TEST(RTree, FifthInsertSplitsTheRootLeafQuadratically)
{
    struct Case {
        const char* name;
        double x[5];         // x0 of each unit box, in insertion order
        std::vector<int> a;  // items kept by the old root leaf, in order
        std::vector<int> b;  // items moved to its new sibling, in order
    };
    const Case cases[] = {
        // Seeds 0 and 12; x=1 (largest preference) joins A, x=11 then x=10 join B.
        {"preference", {0, 10, 1, 11, 12}, {0, 2}, {4, 3, 1}},
        // Seeds 0 and 23; 22 and 21 join B, then A must take 20 to reach two.
        {"forced", {0, 20, 21, 22, 23}, {0, 1}, {4, 3, 2}},
        // x=6 grows both seed boxes by the same volume and so joins B.
        {"equal growth", {0, 6, 1, 11, 12}, {0, 2}, {4, 3, 1}},
        // Two identical boxes prefer B equally: the first in index order goes
        // first, and A is left with the second.
        {"equal preference", {0, 22, 21, 21, 23}, {0, 3}, {4, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int items[5];
        Tree tree;
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(tree.insert(span(c.x[i], c.x[i] + 1), &items[i]));
            EXPECT_EQ(tree.height(), i < 4 ? 0 : 1);
        }
        ASSERT_TRUE(Checker::check(tree));
        const Tree::Node* root = tree.root();
        ASSERT_FALSE(root->isLeaf());
        ASSERT_EQ(root->d_numEntries, 2);
        std::vector<int*> a, b;
        for (int i : c.a) a.push_back(&items[i]);
        for (int i : c.b) b.push_back(&items[i]);
        EXPECT_EQ(leafItems(child(root, 0)), a);
        EXPECT_EQ(leafItems(child(root, 1)), b);
    }
}

// Root entries [0,2] (volume 2) and [3,4] (volume 1); the box [1,4] enlarges
// both by 2. The entry at hand only wins a tie when the best's volume exceeds
// its own grown volume (3), so the first entry keeps it.
TEST(RTree, ChooseLeafTieKeepsTheFirstUnlessItIsLargerThanTheOtherGrown)
{
    int items[6];
    Tree tree;
    const Box boxes[5] = {span(0, 1), span(1, 2), span(3, 3.5), span(3.5, 4), span(3.2, 3.4)};
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(tree.insert(boxes[i], &items[i]));
    ASSERT_FALSE(tree.root()->isLeaf());
    const auto* root = static_cast<const Tree::Branch*>(tree.root());
    ASSERT_EQ(root->d_boxes[0], span(0, 2));
    ASSERT_EQ(root->d_boxes[1], span(3, 4));

    ASSERT_TRUE(tree.insert(span(1, 4), &items[5]));
    EXPECT_TRUE(Checker::check(tree));
    EXPECT_EQ(leafItems(child(root, 0)), (std::vector<int*>{&items[0], &items[1], &items[5]}));
    EXPECT_EQ(root->d_boxes[0], span(0, 4));
    EXPECT_EQ(root->d_boxes[1], span(3, 4));
}

TEST(RTree, RemovalEliminatesAnUnderfullLeafAndShrinksTheRoot)
{
    int items[5];
    Tree tree;
    const double x[5] = {0, 10, 1, 11, 12};  // leaves {0, 1} and {12, 11, 10}
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(tree.insert(span(x[i], x[i] + 1), &items[i]));
    ASSERT_EQ(tree.height(), 1);

    ASSERT_TRUE(tree.remove(span(0, 1), &items[0]));
    EXPECT_TRUE(Checker::check(tree));
    // The left leaf fell to one entry: its item was filed again in the other
    // leaf, which as the root's only child became the root.
    EXPECT_EQ(tree.height(), 0);
    EXPECT_EQ(tree.root()->d_parent, nullptr);
    EXPECT_EQ(leafItems(tree.root()), (std::vector<int*>{&items[4], &items[3], &items[1], &items[2]}));
    EXPECT_EQ(tree.root()->computeBox(), span(1, 13));
}

TEST(RTree, InvalidBoxesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Box invalid[] = {
        Box(1, 0, 0, 0, 1, 1),
        Box(0, 1, 0, 1, 0, 1),
        Box(0, 0, 1, 1, 1, 0),
        Box(),  // the empty box
        Box(nan, 0, 0, 1, 1, 1),
    };
    int item = 0, other = 0;
    Tree tree(true);
    ASSERT_TRUE(tree.insert(span(0, 1), &item));
    for (const Box& b : invalid) {
        EXPECT_FALSE(tree.insert(b, &other));
        EXPECT_FALSE(tree.remove(b, &item));
    }
    EXPECT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.recordedBox(&other), nullptr);
    EXPECT_TRUE(Checker::check(tree));
}

TEST(RTree, RemovingWhatIsNotThereReturnsFalse)
{
    int items[20], absent = 0;
    Tree tree(true);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(tree.insert(span(10 * i, 10 * i + 1), &items[i]));
    ASSERT_GE(tree.height(), 2);

    EXPECT_FALSE(tree.remove(span(0, 1000), &absent));
    EXPECT_FALSE(tree.remove(&absent));
    // Only branches whose boxes overlap the given box are searched.
    EXPECT_FALSE(tree.remove(span(5, 6), &items[15]));
    EXPECT_EQ(tree.size(), 20u);
    EXPECT_TRUE(Checker::check(tree));

    EXPECT_TRUE(tree.remove(&items[15]));
    EXPECT_FALSE(tree.remove(&items[15]));
    EXPECT_FALSE(tree.remove(span(150, 151), &items[15]));
    EXPECT_EQ(tree.size(), 19u);
    EXPECT_TRUE(Checker::check(tree));
}

TEST(RTree, BoxMapUpdateMovesTheItem)
{
    int items[8];
    Tree tree(true);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(tree.insert(span(i, i + 1), &items[i]));
    const Box3<double> nearOrigin(TestRegions::box(-0.5, -1, -1, 8.5, 2, 2).data());
    const Box3<double> farAway(TestRegions::box(99.5, -1, -1, 101.5, 2, 2).data());

    EXPECT_FALSE(tree.update(&items[3], span(3, 4)));  // same box: nothing to do
    EXPECT_EQ(queryAll(tree, nearOrigin).size(), 8u);

    EXPECT_TRUE(tree.update(&items[3], span(100, 101)));
    EXPECT_TRUE(Checker::check(tree));
    EXPECT_EQ(*tree.recordedBox(&items[3]), span(100, 101));
    EXPECT_EQ(queryAll(tree, farAway), (std::vector<std::pair<int*, bool>>{{&items[3], true}}));
    EXPECT_EQ(queryAll(tree, nearOrigin).size(), 7u);

    int fresh = 0;
    EXPECT_TRUE(tree.update(&fresh, span(100.5, 101)));  // unrecorded: inserted
    EXPECT_EQ(queryAll(tree, farAway).size(), 2u);

    // Moving to an invalid box takes the item out altogether.
    EXPECT_FALSE(tree.update(&items[3], Box()));
    EXPECT_EQ(tree.recordedBox(&items[3]), nullptr);
    EXPECT_EQ(tree.size(), 8u);
    EXPECT_TRUE(Checker::check(tree));
}

// The plain form the scene keeps its objects in: untyped pointers, box map.
TEST(RTree, DefaultDataIsAnUntypedPointer)
{
    int a = 0;
    double b = 0;
    RTree<double> tree(true);
    ASSERT_TRUE(tree.insert(span(0, 1), &a));
    ASSERT_TRUE(tree.insert(span(5, 6), &b));
    ASSERT_TRUE(tree.update(&b, span(0.5, 0.75)));
    const BoxRTreeTest<double> test(Box3<double>(TestRegions::box(-1, -1, -1, 2, 2, 2).data()));
    std::vector<void*> seen;
    tree.query(test, [&](void* d) { seen.push_back(d); });
    EXPECT_EQ(seen, (std::vector<void*>{&a, &b}));
    EXPECT_TRUE(tree.remove(static_cast<void*>(&a)));
    EXPECT_EQ(tree.size(), 1u);
}

TEST(RTreeDeathTest, ByDataOperationsNeedTheBoxMap)
{
    int item = 0;
    Tree tree;
    ASSERT_TRUE(tree.insert(span(0, 1), &item));
    EXPECT_DEATH(tree.update(&item, span(1, 2)), "Assertion failed: d_boxMap != 0, file math/RTree");
    EXPECT_DEATH(tree.remove(&item), "d_boxMap != 0");
}

// Against the unit cube: a box on the outer side of a face, touching it, is
// outside; one touching a face from inside is only partly in.
TEST(BoxRTreeTest, ClassifiesBoxesAgainstTheRegion)
{
    struct Case {
        Box box;
        Result expected;
    };
    const Case cases[] = {
        {Box(0.25, 0.25, 0.25, 0.75, 0.75, 0.75), RTreeTest<double>::kInside},
        {Box(0.5, 0.5, 0.5, 0.5, 0.5, 0.5), RTreeTest<double>::kInside},  // a point
        {Box(0.5, 0.25, 0.25, 1.0, 0.75, 0.75), RTreeTest<double>::kPartial},
        {Box(0.5, 0.5, 0.5, 1.5, 0.75, 0.75), RTreeTest<double>::kPartial},
        {Box(-1, -1, -1, 2, 2, 2), RTreeTest<double>::kPartial},  // encloses the region
        {Box(1.0, 0.25, 0.25, 2.0, 0.75, 0.75), RTreeTest<double>::kOutside},
        {Box(0.25, -1.0, 0.25, 0.75, 0.0, 0.75), RTreeTest<double>::kOutside},
        {Box(0.25, 0.25, 1.0, 0.75, 0.75, 1.0), RTreeTest<double>::kOutside},  // flat, on the face
        {Box(5, 5, 5, 6, 6, 6), RTreeTest<double>::kOutside},
    };
    const Box3<double> cube(TestRegions::box(0, 0, 0, 1, 1, 1).data());
    const BoxRTreeTest<double> test(cube);
    const RTreeTest<double>& base = test;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.box.d_min[0] << ' ' << c.box.d_min[1] << ' ' << c.box.d_min[2] << " .. "
                                          << c.box.d_max[0] << ' ' << c.box.d_max[1] << ' ' << c.box.d_max[2]);
        EXPECT_EQ(test.test(c.box), c.expected);
        EXPECT_EQ(base.test(c.box), c.expected);
    }
}

// The two-corner evaluation of each face agrees with evaluating all eight.
TEST(BoxRTreeTest, AgreesWithTheEightCornerRule)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    int counts[3] = {};
    for (int r = 0; r < 200; ++r) {
        const double min[3] = {u(rng) * 5, u(rng) * 5, u(rng) * 5};
        const double max[3] = {min[0] + 0.5 + u(rng) * 5, min[1] + 0.5 + u(rng) * 5, min[2] + 0.5 + u(rng) * 5};
        auto corners = TestRegions::frustum(min, max, 0.2 + 3 * u(rng));
        TestRegions::rotate(corners, min, r % 3, u(rng) * 6.3);
        const Box3<double> region(corners.data());
        const BoxRTreeTest<double> test(region);
        for (int b = 0; b < 200; ++b) {
            double lo[3], hi[3];
            const BoundingBox3<double>& near = region.getBoundingBox();
            for (int k = 0; k < 3; ++k) {
                const double extent = near.d_max[k] - near.d_min[k];
                lo[k] = near.d_min[k] - 1 + u(rng) * (extent + 1);
                hi[k] = lo[k] + (b % 4 == 0 ? 0.0 : u(rng) * u(rng) * extent);
            }
            const Box box(lo, hi);
            const Result expected = TestRegions::eightCornerTest(region, box);
            ASSERT_EQ(test.test(box), expected);
            ++counts[expected];
        }
    }
    // The cases drew all three answers.
    EXPECT_GT(counts[0], 1000);
    EXPECT_GT(counts[1], 1000);
    EXPECT_GT(counts[2], 1000);
}

// Counts the boxes it is asked about.
class CountingTest : public RTreeTest<double> {
public:
    explicit CountingTest(const Box3<double>& region) : d_test(region) {}
    Result test(const Box& box) const override
    {
        ++d_calls;
        return d_test.test(box);
    }
    mutable int d_calls = 0;

private:
    BoxRTreeTest<double> d_test;
};

TEST(RTree, SubtreesWhollyInsideAreTakenWithoutTesting)
{
    std::vector<int> items(200);
    Tree tree;
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(tree.insert(span(i, i + 0.5), &items[i]));
    ASSERT_GE(tree.height(), 2);

    // Everything inside: only the root's entries are tested.
    CountingTest all(Box3<double>(TestRegions::box(-1, -1, -1, 300, 2, 2).data()));
    int visited = 0;
    tree.query(all, [&](int*, bool inside) { visited += inside ? 1 : 1000; });
    EXPECT_EQ(visited, 200);
    EXPECT_EQ(all.d_calls, tree.root()->d_numEntries);

    // A region cutting through: whole subtrees inside cost one test each, so
    // far fewer tests than entries in the tree.
    CountingTest half(Box3<double>(TestRegions::box(-1, -1, -1, 100.25, 2, 2).data()));
    std::vector<int*> seen;
    tree.query(half, [&](int* d) { seen.push_back(d); });
    EXPECT_EQ(seen.size(), 101u);
    EXPECT_LT(half.d_calls, 40);
}

// Random inserts, removals and updates against a plain list of what should be
// stored; the structure is checked and a random region queried after every
// step, the answer compared with testing every stored box.
class RTreeRandomized : public ::testing::TestWithParam<std::pair<unsigned, bool>> {};

TEST_P(RTreeRandomized, MatchesBruteForceAfterEveryStep)
{
    const unsigned seed = GetParam().first;
    const bool withMap = GetParam().second;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

    std::vector<int> storage(400);
    std::vector<int*> idle;
    for (int& s : storage) idle.push_back(&s);
    std::map<int*, Box> model;
    Tree tree(withMap);

    auto randomBox = [&]() {
        if (!model.empty() && u(rng) < 0.1) {  // an exact duplicate of a stored box
            auto it = model.begin();
            std::advance(it, pick(model.size()));
            return it->second;
        }
        double lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::floor(u(rng) * 100 * 4) / 4;  // a coarse grid makes ties common
            hi[k] = lo[k] + (u(rng) < 0.15 ? 0.0 : std::floor(u(rng) * 10 * 4) / 4);
        }
        return Box(lo, hi);
    };
    auto randomStored = [&]() {
        auto it = model.begin();
        std::advance(it, pick(model.size()));
        return it;
    };

    bool branchEliminated = false;
    long insideHits = 0, crossingHits = 0;
    const int steps = 3000;
    for (int step = 0; step < steps; ++step) {
        // Grow, then shrink (mostly to empty), then grow again.
        const double insertShare = step < steps / 3 ? 0.75 : step < 2 * steps / 3 ? 0.1 : 0.6;
        const double r = u(rng);
        const int heightBefore = tree.height();
        if (model.empty() || (r < insertShare && !idle.empty())) {
            if (idle.empty()) continue;
            const std::size_t i = pick(idle.size());
            int* d = idle[i];
            const Box b = randomBox();
            ASSERT_TRUE(tree.insert(b, d));
            model[d] = b;
            idle.erase(idle.begin() + static_cast<long>(i));
        } else if (r < insertShare + 0.05) {
            // Refused: an inverted box, or something not stored.
            Box b = randomBox();
            std::swap(b.d_min[0], b.d_max[0]);
            b.d_min[0] += 1;
            int* d = idle.empty() ? &storage[0] : idle[pick(idle.size())];
            if (model.count(d)) continue;
            ASSERT_FALSE(tree.insert(b, d));
            ASSERT_FALSE(tree.remove(randomBox(), d));
            if (withMap) {
                ASSERT_FALSE(tree.remove(d));
            }
        } else if (withMap && u(rng) < 0.5) {
            auto it = randomStored();
            if (u(rng) < 0.4) {
                ASSERT_TRUE(tree.remove(it->first));
                idle.push_back(it->first);
                model.erase(it);
            } else {
                const Box b = u(rng) < 0.1 ? it->second : randomBox();
                ASSERT_EQ(tree.update(it->first, b), !(b == it->second));
                it->second = b;
            }
        } else {
            auto it = randomStored();
            ASSERT_TRUE(tree.remove(it->second, it->first));
            idle.push_back(it->first);
            model.erase(it);
        }
        // The root shrinks from height h >= 2 only after a branch was unlinked
        // and its children filed again one level up from the leaves.
        if (tree.height() < heightBefore && heightBefore >= 2) branchEliminated = true;

        ASSERT_TRUE(Checker::check(tree)) << "after step " << step;
        auto stored = Checker::entries(tree);
        ASSERT_EQ(stored.size(), model.size());
        for (const auto& [box, d] : stored) {
            auto it = model.find(d);
            ASSERT_TRUE(it != model.end());
            ASSERT_EQ(it->second, box);
        }

        double lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = u(rng) * 90 - 10;
            hi[k] = lo[k] + 5 + u(rng) * 60;
        }
        auto corners = TestRegions::frustum(lo, hi, 0.3 + 2 * u(rng));
        TestRegions::rotate(corners, lo, step % 3, u(rng) * 0.8);
        const Box3<double> region(corners.data());
        // Every stored box tested on its own, in the depth-first order of the
        // leaf entries, which is the order the query visits them in.
        std::vector<std::pair<int*, bool>> expected;
        for (const auto& [box, d] : stored) {
            const Result res = TestRegions::eightCornerTest(region, box);
            if (res != RTreeTest<double>::kOutside) expected.emplace_back(d, res == RTreeTest<double>::kInside);
        }
        const BoxRTreeTest<double> test(region);
        std::vector<std::pair<int*, bool>> got;
        tree.query(test, [&](int* d, bool inside) { got.emplace_back(d, inside); });
        ASSERT_EQ(got, expected) << "after step " << step;
        for (const auto& e : expected) ++(e.second ? insideHits : crossingHits);

        // Through the abstract test, with a one-argument visitor.
        const RTreeTest<double>& base = test;
        std::vector<int*> seen;
        tree.query(base, [&](int* d) { seen.push_back(d); });
        ASSERT_EQ(seen.size(), expected.size());
        for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], expected[i].first);
    }
    EXPECT_TRUE(branchEliminated);
    // Regions took whole subtrees as well as crossing ones.
    EXPECT_GT(insideHits, 1000);
    EXPECT_GT(crossingHits, 1000);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RTreeRandomized,
                         ::testing::Values(std::make_pair(1u, false), std::make_pair(2u, true),
                                           std::make_pair(3u, false), std::make_pair(4u, true),
                                           std::make_pair(20240611u, true)));

}  // namespace
