// The attribute tree: filing by attribute values, the leaf cache, pruning,
// and a randomized sequence of inserts and removes checked against a plain
// model after every step.
#include "AttributeTreeChecker.h"

#include "scene3d/prim/AttributeTree.h"
#include "scene3d/prim/Material.h"
#include "scene3d/prim/VestraPrimAttrSet.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// An element carrying a counted attribute set, as a primitive does.
struct Elem {
    AttributeSet* set = nullptr;
    bool tooBig = false;  // refused by RefusingLeaf

    explicit Elem(AttributeSet* s = nullptr) : set(s)
    {
        if (set) set->ref();
    }
    ~Elem()
    {
        if (set) set->unref();
    }
    Elem(const Elem&) = delete;
    Elem& operator=(const Elem&) = delete;
};

AttributeSet* attributeSetOf(const Elem& e)
{
    return e.set;
}

using Tree = AttributeTree<Elem>;
using Leaf = DefAttributeLeaf<Elem>;

const std::uint32_t kVestraOrder[] = {0, 5, 6, 1, 3, 4, 2};
const std::uint32_t kPlainOrder[] = {0, 1, 3, 4, 2};

template <std::size_t N> void setOrder(Tree& tree, const std::uint32_t (&order)[N])
{
    for (std::uint32_t index : order) tree.appendLevel(index);
}

// Holds the one reference that `make` hands out.
struct SetRef {
    explicit SetRef(VestraPrimAttrSet* s) : set(s) {}
    ~SetRef() { set->unref(); }
    SetRef(const SetRef&) = delete;
    SetRef& operator=(const SetRef&) = delete;
    VestraPrimAttrSet* set;
};

TEST(AttributeTree, FilesByValueAndFindsKnownSetsThroughTheCache)
{
    Tree tree;
    setOrder(tree, kVestraOrder);
    AttributeTreeChecker<Elem> checker(tree);
    SetRef tri(VestraPrimAttrSet::make(2, nullptr, true, 1, 1, false, true));
    SetRef line(VestraPrimAttrSet::make(1, nullptr, true, 1, 1, false, true));
    SetRef glass(VestraPrimAttrSet::make(2, nullptr, false, 1, 1, false, true));

    Elem a(tri.set), b(tri.set), c(line.set), d(glass.set);
    for (Elem* e : {&a, &b, &c, &d}) ASSERT_TRUE(tree.insert(*e));
    EXPECT_TRUE(checker.check(true));
    EXPECT_EQ(tree.cacheSize(), 3u);

    auto* triLeaf = dynamic_cast<Leaf*>(tree.cachedLeaf(tri.set));
    ASSERT_NE(triLeaf, nullptr);
    EXPECT_EQ(triLeaf->elements(), (std::unordered_set<Elem*>{&a, &b}));
    EXPECT_EQ(triLeaf->getAttrSet(), tri.set);
    EXPECT_EQ(triLeaf->getAttrIndex(), 2u);

    // Opacity splits at the root, in ascending order: translucent first.
    Tree::Branch* root = tree.getRoot();
    ASSERT_EQ(root->children().size(), 2u);
    EXPECT_EQ(root->children().begin()->first, 0u);
    EXPECT_EQ(root->children().rbegin()->first, 1u);

    // Leaves come in key order: the translucent triangles, then lines (kind 1)
    // before triangles (kind 2).
    std::vector<AttributeSet*> visited;
    tree.forEachLeaf([&](Tree::Leaf& leaf) { visited.push_back(leaf.getAttrSet()); });
    EXPECT_EQ(visited, (std::vector<AttributeSet*>{glass.set, line.set, tri.set}));

    // An element without a set is accepted and filed nowhere.
    Elem none;
    EXPECT_TRUE(tree.insert(none));
    EXPECT_FALSE(tree.remove(none, true));
    EXPECT_EQ(tree.cacheSize(), 3u);
}

TEST(AttributeTree, RemovingAnElementOfAnUnknownSetChangesNothing)
{
    Tree tree;
    setOrder(tree, kVestraOrder);
    SetRef known(VestraPrimAttrSet::make(3, nullptr, true, 1, 1, false, true));
    SetRef unknown(VestraPrimAttrSet::make(3, nullptr, true, 2, 1, false, true));
    Elem a(known.set), stranger(unknown.set), notFiled(known.set);
    ASSERT_TRUE(tree.insert(a));
    EXPECT_FALSE(tree.remove(stranger, true));
    EXPECT_FALSE(tree.remove(notFiled, true)) << "known set, but the leaf does not hold it";
    EXPECT_EQ(tree.cacheSize(), 1u);
    EXPECT_TRUE(AttributeTreeChecker<Elem>(tree).check(true));
}

TEST(AttributeTree, PruningRemovesEmptyLeavesBranchesAndCacheEntries)
{
    Tree tree;
    setOrder(tree, kVestraOrder);
    AttributeTreeChecker<Elem> checker(tree);
    SetRef s1(VestraPrimAttrSet::make(2, nullptr, true, 1, 1, true, true));
    SetRef s2(VestraPrimAttrSet::make(2, nullptr, true, 1, 1, false, true));
    Elem a(s1.set), b(s2.set);
    ASSERT_TRUE(tree.insert(a));
    ASSERT_TRUE(tree.insert(b));

    // Without pruning the empty leaf stays, with its cache entry, until prune().
    ASSERT_TRUE(tree.remove(a, false));
    EXPECT_TRUE(checker.check(false));
    EXPECT_NE(tree.cachedLeaf(s1.set), nullptr);
    tree.prune();
    EXPECT_TRUE(checker.check(true));
    EXPECT_EQ(tree.cachedLeaf(s1.set), nullptr);
    EXPECT_EQ(tree.getRoot()->children().begin()->second->asBranch()->children().size(), 1u)
        << "the selected branch went with its only leaf";

    // The leaf held the last reference but one to its set.
    EXPECT_EQ(s1.set->refCount(), 2) << "the handle and the element";

    ASSERT_TRUE(tree.remove(b, true));
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.cacheSize(), 0u);
    EXPECT_TRUE(checker.check(true));

    // The tree is empty again, so it may change its levels.
    tree.appendLevel(7);
    EXPECT_EQ(tree.getOrder().size(), 8u);
}

TEST(AttributeTree, SetsEqualInEverySortedAttributeShareALeaf)
{
    // Sorted by the plain levels, sets that differ only in selection meet in
    // one leaf; both must leave the cache when it goes.
    Tree tree;
    setOrder(tree, kPlainOrder);
    AttributeTreeChecker<Elem> checker(tree);
    SetRef selected(VestraPrimAttrSet::make(2, nullptr, true, 1, 1, true, true));
    SetRef plain(VestraPrimAttrSet::make(2, nullptr, true, 1, 1, false, true));
    Elem a(selected.set), b(plain.set);
    ASSERT_TRUE(tree.insert(a));
    ASSERT_TRUE(tree.insert(b));
    EXPECT_EQ(tree.cachedLeaf(selected.set), tree.cachedLeaf(plain.set));
    EXPECT_EQ(tree.cacheSize(), 2u);
    EXPECT_EQ(plain.set->refCount(), 3) << "the handle, the element and the leaf";
    EXPECT_TRUE(checker.check(true));

    ASSERT_TRUE(tree.remove(a, true));
    ASSERT_TRUE(tree.remove(b, true));
    EXPECT_EQ(tree.cacheSize(), 0u);
    EXPECT_TRUE(checker.check(true));
    EXPECT_EQ(plain.set->refCount(), 2) << "the leaf released it";
    EXPECT_EQ(selected.set->refCount(), 2);
}

TEST(AttributeTreeDeathTest, LevelsOfANonEmptyTreeAreFixed)
{
    Tree tree;
    setOrder(tree, kPlainOrder);
    SetRef s(VestraPrimAttrSet::make(2, nullptr, true, 1, 1, false, true));
    Elem a(s.set);
    ASSERT_TRUE(tree.insert(a));
    EXPECT_DEATH(tree.appendLevel(5), "d_root == 0.*scene3d/AttributeTree");
}

// A leaf that refuses some elements, as a leaf of buffers refuses a
// primitive too large for any buffer.
class RefusingLeaf : public DefAttributeLeaf<Elem> {
public:
    using DefAttributeLeaf<Elem>::DefAttributeLeaf;
    bool add(Elem& e) override { return !e.tooBig && DefAttributeLeaf<Elem>::add(e); }
};

class RefusingTree : public Tree {
public:
    Leaf* createLeaf(std::uint32_t attrIndex, AttributeSet* set) override { return new RefusingLeaf(attrIndex, set); }
};

TEST(AttributeTree, ARefusedElementIsNotFiledAndItsLeafIsPruned)
{
    RefusingTree tree;
    setOrder(tree, kVestraOrder);
    SetRef s(VestraPrimAttrSet::make(2, nullptr, true, 1, 1, false, true));
    Elem big(s.set);
    big.tooBig = true;
    EXPECT_FALSE(tree.insert(big));
    EXPECT_TRUE(AttributeTreeChecker<Elem>(tree).check(false));
    EXPECT_FALSE(tree.remove(big, true));
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.cacheSize(), 0u);
}

// Random inserts and removes over a small space of attribute values, with
// the tree checked against the set of filed elements after every step.
void randomSequence(unsigned seed, bool plainOrder)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + (plainOrder ? " plain order" : " model viewer order"));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    Material* materials[2] = {new Material(), new Material()};
    std::vector<std::unique_ptr<Elem>> elems;
    for (int i = 0; i < 60; ++i) {
        Material* texture = pick(3) == 0 ? nullptr : materials[pick(2)];
        VestraPrimAttrSet* set = VestraPrimAttrSet::make(static_cast<std::uint32_t>(pick(3)), texture, pick(2) == 0,
                                                         1.0f + pick(2), 1.0f + pick(2), pick(2) == 0, pick(2) == 0);
        elems.push_back(std::make_unique<Elem>(set));
        set->unref();
    }

    Tree tree;
    if (plainOrder)
        setOrder(tree, kPlainOrder);
    else
        setOrder(tree, kVestraOrder);
    AttributeTreeChecker<Elem> checker(tree);
    std::set<Elem*> filed;
    bool mayHaveEmpty = false;  // a remove without pruning since the last prune

    for (int step = 0; step < 1500; ++step) {
        Elem* e = elems[static_cast<std::size_t>(pick(static_cast<int>(elems.size())))].get();
        const bool isFiled = filed.count(e) != 0;
        if (pick(2) == 0) {
            ASSERT_TRUE(tree.insert(*e)) << "step " << step;
            filed.insert(e);
        } else {
            const bool prune = pick(3) != 0;
            const bool hasLeaf = tree.cachedLeaf(e->set) != nullptr;  // else remove changes nothing
            ASSERT_EQ(tree.remove(*e, prune), isFiled) << "step " << step;
            filed.erase(e);
            mayHaveEmpty = (prune && hasLeaf) ? false : (mayHaveEmpty || isFiled);
        }
        if (pick(10) == 0) {
            tree.prune();
            mayHaveEmpty = false;
        }
        ASSERT_TRUE(checker.check(!mayHaveEmpty)) << "step " << step;

        // The leaves hold exactly the filed elements, each in its set's leaf.
        std::size_t held = 0;
        tree.forEachLeaf([&](Tree::Leaf& leaf) { held += dynamic_cast<Leaf&>(leaf).elements().size(); });
        ASSERT_EQ(held, filed.size()) << "step " << step;
        for (Elem* f : filed) {
            auto* leaf = dynamic_cast<Leaf*>(tree.cachedLeaf(f->set));
            ASSERT_NE(leaf, nullptr) << "step " << step;
            ASSERT_EQ(leaf->elements().count(f), 1u) << "step " << step;
        }
    }
    for (Elem* f : std::set<Elem*>(filed)) ASSERT_TRUE(tree.remove(*f, false));
    tree.prune();
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.cacheSize(), 0u);
    elems.clear();
    materials[0]->unref();
    materials[1]->unref();
}

TEST(AttributeTree, RandomSequencesKeepTheInvariants)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        randomSequence(seed, false);
        randomSequence(seed, true);
    }
}

}  // namespace
