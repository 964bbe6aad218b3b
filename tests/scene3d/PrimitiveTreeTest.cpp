// The primitive tree without drawing: leaves packing primitives into
// buffers, filing and removing against a model, the settings it passes down
// to its buffers, bounds and draw properties.
#include "AttributeTreeChecker.h"
#include "PrimTestShapes.h"

#include "scene3d/prim/PrimTreeDrawProps.h"
#include "scene3d/prim/VestraDrawProps.h"
#include "scene3d/prim/VestraPrimitiveTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

// Exercises VestraPrimitiveTree and its base PrimitiveTree without any GL context: level order,
// packing primitives into buffers of at most 32768 vertices, filing and removing against a set of
// filed elements, passing the immediate and indexed flags to every buffer, bounds, and counted
// draw properties. Shapes from PrimTestShapes provide DrawablePrim elements; the tests insert
// them, find the leaf of a primitive's attribute set with cachedLeaf and attributeSetOf, and look
// at that leaf's buffers. AttributeTreeChecker checks the tree's structure, its argument true when
// no emptied leaf may remain. Each Shapes is declared before its tree so it outlives the buffers
// that point at its elements.
const Rgba8 kRed{255, 0, 0, 255};

// Raw pointers, so a list of buffers can be compared with a pointer saved earlier.
std::vector<PrimitiveBuffer*> buffersOf(const PrimitiveTreeLeaf& leaf)
{
    std::vector<PrimitiveBuffer*> out;
    for (const auto& b : leaf.buffers()) out.push_back(b.get());
    return out;
}

TEST(PrimitiveTree, LevelsOfTheModelViewerTree)
{
    VestraPrimitiveTree tree;
    EXPECT_EQ(tree.getOrder(), (std::vector<std::uint32_t>{0, 5, 6, 1, 3, 4, 2}));
    EXPECT_NE(dynamic_cast<VestraDrawProps*>(tree.getDrawProps()), nullptr);
    // The tree holds the only reference to its default properties.
    EXPECT_EQ(tree.getDrawProps()->refCount(), 1);
    EXPECT_TRUE(tree.isImmediate());
    EXPECT_TRUE(tree.isIndexed());

    PrimitiveTree plain;
    EXPECT_TRUE(plain.getOrder().empty());
    plain.useDefaultOrder();
    // The base tree has no levels until useDefaultOrder is called.
    EXPECT_EQ(plain.getOrder(), (std::vector<std::uint32_t>{0, 1, 3, 4, 2}));
}

TEST(PrimitiveTree, LeavesSpillIntoNewBuffersAndDropEmptyOnes)
{
    Shapes shapes;  // outlives the tree, whose buffers point at its elements
    VestraPrimitiveTree tree;
    // 8193 quads: 32772 vertices, one more quad than a buffer holds.
    for (int i = 0; i < 8193; ++i) shapes.quad(0, 0, 1, 1, 0, kRed);
    for (auto& s : shapes.all()) ASSERT_TRUE(tree.insert(s->dp));
    auto* leaf = static_cast<PrimitiveTreeLeaf*>(tree.cachedLeaf(attributeSetOf(shapes.all()[0]->dp)));
    ASSERT_NE(leaf, nullptr);
    ASSERT_EQ(leaf->buffers().size(), 2u);
    // 32768 vertices are 8192 quads; the 8193rd starts the second buffer with its 4 vertices.
    EXPECT_EQ(leaf->buffers()[0]->numVerts(), 32768u);
    EXPECT_EQ(leaf->buffers()[1]->numVerts(), 4u);
    PrimitiveBuffer* second = leaf->buffers()[1].get();

    // Emptying the first buffer destroys it; the second stays, now first.
    for (int i = 0; i < 8192; ++i) ASSERT_TRUE(tree.remove(shapes.all()[i]->dp, false));
    EXPECT_EQ(buffersOf(*leaf), std::vector<PrimitiveBuffer*>{second});
    // Its room is used again before a new buffer is made.
    ASSERT_TRUE(tree.insert(shapes.all()[0]->dp));
    EXPECT_EQ(buffersOf(*leaf), std::vector<PrimitiveBuffer*>{second});
    EXPECT_EQ(shapes.all()[0]->dp.buffer(), second);

    // An element already in a buffer is not filed twice.
    EXPECT_FALSE(tree.insert(shapes.all()[0]->dp));
    EXPECT_EQ(second->numPrims(), 2u);
}

TEST(PrimitiveTree, APrimitiveTooLargeForAnyBufferIsNotFiled)
{
    Shapes shapes;  // outlives the tree, whose buffers point at its elements
    VestraPrimitiveTree tree;
    Shape& big = shapes.quad(0, 0, 1, 1, 0, kRed);
    // One vertex more than a buffer holds, so no buffer can ever take it.
    big.dp.d_numVerts = 32769;
    EXPECT_FALSE(tree.insert(big.dp));
    EXPECT_EQ(big.dp.buffer(), nullptr);
    // After the refused insert, prune leaves no root and no cached leaf.
    tree.prune();
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.cacheSize(), 0u);

    // 32768 exactly fits.
    big.dp.d_numVerts = 32768;
    EXPECT_TRUE(tree.insert(big.dp));
    EXPECT_NE(big.dp.buffer(), nullptr);
}

TEST(PrimitiveTree, RemovingFromTheWrongLeafChangesNothing)
{
    Shapes shapes;  // outlives the tree, whose buffers point at its elements
    VestraPrimitiveTree tree;
    Shape& a = shapes.quad(0, 0, 1, 1, 0, kRed);
    // A different third Look value gives a different attribute set and so a separate leaf.
    Shape& b = shapes.quad(0, 0, 1, 1, 0, kRed, Look{nullptr, true, 2.0f});
    ASSERT_TRUE(tree.insert(a.dp));
    ASSERT_TRUE(tree.insert(b.dp));
    auto* leafA = static_cast<PrimitiveTreeLeaf*>(tree.cachedLeaf(attributeSetOf(a.dp)));
    EXPECT_FALSE(leafA->remove(b.dp)) << "b's buffer belongs to another leaf";
    // The failed remove left b filed in its own buffer.
    EXPECT_EQ(b.dp.buffer()->numPrims(), 1u);

    // A primitive whose set has no leaf.
    Shape& stranger = shapes.quad(0, 0, 1, 1, 0, kRed, Look{nullptr, true, 7.0f});
    EXPECT_FALSE(tree.remove(stranger.dp, true));
    EXPECT_TRUE(AttributeTreeChecker<DrawablePrim>(tree).check(true));
}

TEST(PrimitiveTree, RandomSequencesKeepTheInvariants)
{
    // One material shared by all looks of all seeds, released once at the end.
    Material* material = new Material();
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Shapes shapes;
        for (int i = 0; i < 80; ++i) {
            const Look look{
                pick(2) ? material : nullptr, pick(2) == 0, 1.0f + pick(2), 1.0f, pick(2) == 0, pick(2) == 0};
            // Lines, points and quads are each picked about one time in three.
            if (pick(3) == 0)
                shapes.line(0, 0, 1, 1, 0, kRed, look);
            else if (pick(2) == 0)
                shapes.point(0, 0, 0, kRed, look);
            else
                shapes.quad(0, 0, 1, 1, 0, kRed, look);
        }
        VestraPrimitiveTree tree;
        AttributeTreeChecker<DrawablePrim> checker(tree);
        // The model: the elements the tree should hold after each step.
        std::set<DrawablePrim*> filed;
        bool mayHaveEmpty = false;
        for (int step = 0; step < 1200; ++step) {
            DrawablePrim& dp = shapes.all()[static_cast<std::size_t>(pick(80))]->dp;
            const bool isFiled = filed.count(&dp) != 0;
            if (pick(2) == 0) {
                // insert must succeed exactly when the element was not filed, and remove must
                // succeed exactly when it was.
                ASSERT_EQ(tree.insert(dp), !isFiled) << "step " << step;
                filed.insert(&dp);
            } else {
                const bool prune = pick(2) == 0;
                const bool hasLeaf = tree.cachedLeaf(attributeSetOf(dp)) != nullptr;
                ASSERT_EQ(tree.remove(dp, prune), isFiled) << "step " << step;
                filed.erase(&dp);
                // Example: removing a filed element without pruning sets the flag; a pruning
                // remove whose set has a leaf clears it; any other remove keeps it.
                mayHaveEmpty = (prune && hasLeaf) ? false : (mayHaveEmpty || isFiled);
            }
            ASSERT_TRUE(checker.check(!mayHaveEmpty)) << "step " << step;

            // Every filed primitive sits in a buffer of its own set's leaf;
            // the leaves hold nothing else.
            std::size_t held = 0;
            tree.forEachLeaf([&](PrimitiveTree::Leaf& leaf) {
                for (const auto& b : static_cast<PrimitiveTreeLeaf&>(leaf).buffers()) {
                    // Buffers emptied by removal are destroyed even when no prune was asked for.
                    EXPECT_GT(b->numPrims(), 0u) << "an empty buffer was kept";
                    held += b->numPrims();
                }
            });
            // The buffers together hold as many primitives as the model has filed.
            ASSERT_EQ(held, filed.size()) << "step " << step;
            for (auto& s : shapes.all()) {
                DrawablePrim& e = s->dp;
                if (!filed.count(&e)) {
                    ASSERT_EQ(e.buffer(), nullptr) << "step " << step;
                    continue;
                }
                auto* leaf = static_cast<PrimitiveTreeLeaf*>(tree.cachedLeaf(attributeSetOf(e)));
                ASSERT_NE(leaf, nullptr);
                const auto buffers = buffersOf(*leaf);
                ASSERT_NE(std::find(buffers.begin(), buffers.end(), e.buffer()), buffers.end()) << "step " << step;
            }
        }
        // clear empties the cache and unfiles every element.
        tree.clear();
        EXPECT_EQ(tree.cacheSize(), 0u);
        for (auto& s : shapes.all()) EXPECT_EQ(s->dp.buffer(), nullptr) << "clear leaves every element unfiled";
    }
    material->unref();
}

TEST(PrimitiveTree, ImmediateAndIndexedReachEveryBuffer)
{
    Shapes shapes;  // outlives the tree, whose buffers point at its elements
    VestraPrimitiveTree tree;
    shapes.quad(0, 0, 1, 1, 0, kRed);
    shapes.line(0, 0, 1, 1, 0, kRed);
    for (auto& s : shapes.all()) ASSERT_TRUE(tree.insert(s->dp));
    auto allBuffers = [&](bool immediate, bool indexed) {
        bool all = true;
        tree.forEachLeaf([&](PrimitiveTree::Leaf& leaf) {
            for (const auto& b : static_cast<PrimitiveTreeLeaf&>(leaf).buffers())
                all = all && b->isImmediate() == immediate && b->isIndexed() == indexed;
        });
        return all;
    };
    // Both flags are on by default and reach every buffer.
    EXPECT_TRUE(allBuffers(true, true));
    tree.setImmediate(false);
    tree.setIndexed(false);
    EXPECT_TRUE(allBuffers(false, false));
    // New leaves and buffers are made with the current settings.
    Shape& point = shapes.point(0, 0, 0, kRed);
    ASSERT_TRUE(tree.insert(point.dp));
    // The point's new leaf and buffer are made with the flags now in force.
    EXPECT_FALSE(point.dp.buffer()->isImmediate());
    EXPECT_FALSE(point.dp.buffer()->isIndexed());
    tree.setImmediate(true);
    // setImmediate alone changes only the immediate flag; indexed stays off.
    EXPECT_TRUE(allBuffers(true, false));
}

TEST(PrimitiveTree, BoundsCoverEveryBuffer)
{
    Shapes shapes;
    VestraPrimitiveTree tree;
    BoundsCalculator<double> empty;
    tree.addBounds(empty);
    // With nothing filed, addBounds leaves the calculator without a valid box.
    EXPECT_FALSE(empty.getBox().isValid()) << "an empty tree adds nothing";

    shapes.quad(-1, 2, 3, 4, 0.5f, kRed);
    // A translucent point and a hidden selected line count toward the bounds like the shown quad.
    shapes.point(10, -5, -2, kRed, Look{nullptr, false});
    shapes.line(0, 0, 1, 1, 7, kRed, Look{nullptr, true, 1, 1, true, false});
    for (auto& s : shapes.all()) ASSERT_TRUE(tree.insert(s->dp));
    BoundsCalculator<double> calc;
    // The calculator starts with (0, 0, 100), so addBounds adds to existing bounds: the maximum z
    // of 100 comes from this point and not from any shape.
    calc.addPoint(0, 0, 100);
    tree.addBounds(calc);
    // Minimum x -1 comes from the quad, y -5 and z -2 from the point; maximum x 10 from the point
    // and y 4 from the quad.
    EXPECT_EQ(std::vector<double>(calc.getMin(), calc.getMin() + 3), (std::vector<double>{-1, -5, -2}));
    EXPECT_EQ(std::vector<double>(calc.getMax(), calc.getMax() + 3), (std::vector<double>{10, 4, 100}));
}

TEST(PrimitiveTree, DrawPropsAreCountedAndNeverNull)
{
    VestraPrimitiveTree tree;
    VestraDrawProps* props = new VestraDrawProps();
    tree.setDrawProps(props);
    EXPECT_EQ(tree.getDrawProps(), props);
    // One reference held by the test, one by the tree.
    EXPECT_EQ(props->refCount(), 2);
    tree.setDrawProps(nullptr);
    EXPECT_EQ(tree.getDrawProps(), props) << "null keeps the current properties";
    PrimTreeDrawProps* other = new PrimTreeDrawProps();
    tree.setDrawProps(other);
    // Replacing the properties releases the tree's reference to the old ones.
    EXPECT_EQ(props->refCount(), 1);
    other->unref();
    props->unref();
    // After the test drops its reference, the tree's own keeps `other` alive.
    EXPECT_EQ(tree.getDrawProps(), other);
    EXPECT_EQ(other->refCount(), 1);
}

TEST(VestraPrimitiveTree, StipplePatterns)
{
    struct Case {
        const char* name;
        const std::uint8_t* pattern;
        std::uint8_t rows[4];  // byte of every row, repeating every four rows
    } cases[] = {
        {"A", VestraPrimitiveTree::stippleA(), {0x11, 0x44, 0x11, 0x44}},
        {"B", VestraPrimitiveTree::stippleB(), {0x11, 0x00, 0x44, 0x00}},
    };
    for (const Case& c : cases)
        for (int row = 0; row < 32; ++row)
            for (int b = 0; b < 4; ++b) ASSERT_EQ(c.pattern[4 * row + b], c.rows[row % 4]) << c.name << " row " << row;
    // Two calls return the same pointer.
    EXPECT_EQ(VestraPrimitiveTree::stippleA(), VestraPrimitiveTree::stippleA()) << "made once";
}

}  // namespace
