// RTree<T, Data>: an R-tree of axis-aligned boxes with at most M = 4 and, except
// at the root, at least m = 2 entries a node, and quadratic split. Data is the
// caller's pointer type; the tree never owns or dereferences data items.
//
// Layout: d_root is a leaf while everything fits in one node, otherwise a
// branch; all leaves are d_height levels below the root. A branch entry's box
// is the union of its child's entry boxes, and every node points back to its
// parent. With the box map (chosen at construction), each data item is also
// filed under the box it was inserted with, so that it can be updated or
// removed by data alone; such a tree holds each data item at most once.
//
// Boxes that are not valid (max < min on some axis) are refused by insert and
// remove. Queries take an RTreeTest; passing the concrete test class (for
// example BoxRTreeTest, which is final) lets the compiler inline the test.
#pragma once

#include "util/HashTable.h"
#include "util/Assert.h"
#include "util/Prefetch.h"
#include "math/RTreeBranch.h"
#include "math/RTreeLeaf.h"
#include "math/RTreeNode.h"
#include "math/RTreeTest.h"
#include "core/BoundingBox3.h"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

template <class T, class Data = void*> class RTree {
    static_assert(std::is_pointer<Data>::value, "RTree data items are pointers");

public:
    using Box = BoundingBox3<T>;
    using Node = RTreeNode<T, Data>;
    using Leaf = RTreeLeaf<T, Data>;
    using Branch = RTreeBranch<T, Data>;
    using BoxMap = HashTable<Data, Box>;
    static constexpr int M = Node::M;
    static constexpr int m = Node::m;

    explicit RTree(bool withBoxMap = false) : d_root(new Leaf(nullptr)), d_boxMap(withBoxMap ? new BoxMap : nullptr) {}
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    // Destroys the nodes, not the data items.
    ~RTree()
    {
        delete d_root;
        delete d_boxMap;
    }

    // Files data under box. False, storing nothing, when the box is not valid.
    // With the box map, data is (re)recorded under this box.
    bool insert(const Box& box, Data data)
    {
        if (!box.isValid()) return false;
        insertAt(box, data, 0);
        ++d_size;
        if (d_boxMap) d_boxMap->insert(data, box);
        return true;
    }

    // Removes the entry of data found through the branches whose boxes overlap
    // box. False when the box is not valid or no such entry is found. With the
    // box map, the record of data goes too.
    bool remove(const Box& box, Data data)
    {
        if (!removeEntry(box, data)) return false;
        if (d_boxMap) d_boxMap->erase(data);
        return true;
    }

    // Box map only: moves data from its recorded box to newBox (an unrecorded
    // item is simply inserted). False, changing nothing, when newBox equals
    // the recorded box; false too when newBox is not valid, in which case the
    // item has left the tree.
    bool update(Data data, const Box& newBox)
    {
        VISTREL_ASSERT("math/RTree", d_boxMap != 0);
        if (const Box* recorded = d_boxMap->find(data)) {
            if (*recorded == newBox) return false;
            const Box old = *recorded;
            removeEntry(old, data);
            d_boxMap->erase(data);
        }
        return insert(newBox, data);
    }

    // Box map only: removes data under its recorded box. False when it has
    // no record.
    bool remove(Data data)
    {
        VISTREL_ASSERT("math/RTree", d_boxMap != 0);
        const Box* recorded = d_boxMap->find(data);
        if (!recorded) return false;
        const Box box = *recorded;
        const bool removed = removeEntry(box, data);
        d_boxMap->erase(data);
        return removed;
    }

    // Calls visit for the data of every entry that test does not reject:
    // visit(data) or visit(data, inside), inside being true when the entry
    // or a branch above it lay wholly inside the region. Data are visited in
    // depth-first entry order. Each box reached is tested once; subtrees
    // inside are taken without testing. The visitor must not change the tree.
    template <class Test, class Visit> void query(const Test& test, Visit&& visit) const { queryLevels(test, visit); }

    // Number of entries (data items filed).
    std::size_t size() const { return d_size; }
    // Levels of branches above the leaves: 0 while the root is a leaf.
    int height() const { return d_height; }
    const Node* root() const { return d_root; }
    // Null without the box map.
    const BoxMap* boxMap() const { return d_boxMap; }
    // The box data was recorded under, or null (always null without the map).
    const Box* recordedBox(Data data) const { return d_boxMap ? d_boxMap->find(data) : nullptr; }

private:
    static T volume(const Box& b)
    {
        return (b.d_max[0] - b.d_min[0]) * (b.d_max[1] - b.d_min[1]) * (b.d_max[2] - b.d_min[2]);
    }

    static Box unite(const Box& a, const Box& b)
    {
        Box u = a;
        u.grow(b);
        return u;
    }

    // Closed intervals on all three axes.
    static bool overlaps(const Box& a, const Box& b)
    {
        for (int k = 0; k < 3; ++k)
            if (a.d_max[k] < b.d_min[k] || b.d_max[k] < a.d_min[k]) return false;
        return true;
    }

    template <class N> static void append(N* node, const Box& box, typename N::Item item)
    {
        const int i = node->d_numEntries++;
        node->d_boxes[i] = box;
        node->d_items[i] = item;
        if constexpr (std::is_same<N, Branch>::value) item->d_parent = node;
    }

    template <class N> static void removeAt(N* node, int index)
    {
        for (int i = index + 1; i < node->d_numEntries; ++i) {
            node->d_boxes[i - 1] = node->d_boxes[i];
            node->d_items[i - 1] = node->d_items[i];
        }
        --node->d_numEntries;
    }

    static int indexOf(const Branch* parent, const Node* child)
    {
        int i = 0;
        while (i < parent->d_numEntries && parent->d_items[i] != child) ++i;
        VISTREL_ASSERT("math/RTree", i < parent->d_numEntries);
        return i;
    }

    // Descends by least volume enlargement. On equal enlargement the entry at
    // hand wins when the best's own volume exceeds the volume of the entry at
    // hand grown by the new box.
    Leaf* chooseLeaf(const Box& box) const
    {
        Node* node = d_root;
        while (!node->isLeaf()) {
            Branch* branch = static_cast<Branch*>(node);
            int best = 0;
            T bestVolume = volume(branch->d_boxes[0]);
            T bestGrowth = volume(unite(branch->d_boxes[0], box)) - bestVolume;
            for (int i = 1; i < branch->d_numEntries; ++i) {
                const T own = volume(branch->d_boxes[i]);
                const T grown = volume(unite(branch->d_boxes[i], box));
                const T growth = grown - own;
                if (growth < bestGrowth || (growth == bestGrowth && bestVolume > grown)) {
                    best = i;
                    bestVolume = own;
                    bestGrowth = growth;
                }
            }
            node = branch->d_items[best];
        }
        return static_cast<Leaf*>(node);
    }

    // Files an entry in the node level steps above the leaf chosen for box:
    // data items at level 0, child nodes of that height higher up.
    template <class Item> void insertAt(const Box& box, Item item, int level)
    {
        Node* node = chooseLeaf(box);
        for (int i = 0; i < level; ++i) {
            node = node->d_parent;
            VISTREL_ASSERT("math/RTree", node != 0);
        }
        Node* sibling;
        if constexpr (std::is_same<Item, Data>::value)
            sibling = addEntry(static_cast<Leaf*>(node), box, item);
        else
            sibling = addEntry(static_cast<Branch*>(node), box, item);
        if (Node* rootSibling = adjustTree(node, sibling)) growRoot(rootSibling);
    }

    // Appends the entry, or splits a full node with it; returns the new
    // sibling of a split node, else null.
    template <class N> N* addEntry(N* node, const Box& box, typename N::Item item)
    {
        if (node->d_numEntries < M) {
            append(node, box, item);
            return nullptr;
        }
        return split(node, box, item);
    }

    // Quadratic split of a full node and one more entry (index M). The seeds
    // are the first pair in index order that wastes most volume. The others
    // go one at a time, strongest preference first (lower index on a tie), to
    // the group whose seed box would grow less (B on a tie), unless a group
    // needs all that remain to reach m. Growth is measured against the seed
    // boxes alone. The node keeps group A, in the order assigned; group B
    // goes to the returned sibling.
    template <class N> N* split(N* node, const Box& box, typename N::Item item)
    {
        VISTREL_ASSERT("math/RTree", node->d_numEntries == M);
        constexpr int n = M + 1;
        Box boxes[n];
        typename N::Item items[n];
        T volumes[n];
        for (int i = 0; i < M; ++i) {
            boxes[i] = node->d_boxes[i];
            items[i] = node->d_items[i];
        }
        boxes[M] = box;
        items[M] = item;
        for (int i = 0; i < n; ++i) volumes[i] = volume(boxes[i]);

        int seedA = 0, seedB = 1;
        T worst = volume(unite(boxes[0], boxes[1])) - volumes[0] - volumes[1];
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                if (i == j) continue;
                const T waste = volume(unite(boxes[i], boxes[j])) - volumes[i] - volumes[j];
                if (waste > worst) {
                    worst = waste;
                    seedA = i;
                    seedB = j;
                }
            }
        }

        int groupA[n], groupB[n];
        int countA = 0, countB = 0;
        bool assigned[n] = {};
        groupA[countA++] = seedA;
        groupB[countB++] = seedB;
        assigned[seedA] = assigned[seedB] = true;
        int remaining = n - 2;
        while (remaining > 0) {
            if (countA + remaining <= m || countB + remaining <= m) {
                const bool toA = countA + remaining <= m;
                for (int i = 0; i < n; ++i) {
                    if (assigned[i]) continue;
                    assigned[i] = true;
                    if (toA)
                        groupA[countA++] = i;
                    else
                        groupB[countB++] = i;
                }
                break;
            }
            int next = -1;
            T nextA = T(0), nextB = T(0), nextDiff = T(0);
            for (int i = 0; i < n; ++i) {
                if (assigned[i]) continue;
                const T dA = volume(unite(boxes[seedA], boxes[i])) - volumes[seedA];
                const T dB = volume(unite(boxes[seedB], boxes[i])) - volumes[seedB];
                const T diff = dA > dB ? dA - dB : dB - dA;
                if (next < 0 || diff > nextDiff) {
                    next = i;
                    nextA = dA;
                    nextB = dB;
                    nextDiff = diff;
                }
            }
            assigned[next] = true;
            if (nextB > nextA)
                groupA[countA++] = next;
            else
                groupB[countB++] = next;
            --remaining;
        }

        N* sibling = new N(node->d_parent);
        node->d_numEntries = 0;
        for (int i = 0; i < countA; ++i) append(node, boxes[groupA[i]], items[groupA[i]]);
        for (int i = 0; i < countB; ++i) append(sibling, boxes[groupB[i]], items[groupB[i]]);
        return sibling;
    }

    // Refreshes the boxes from node up to the root and files the sibling of
    // each split in the parent, splitting further as needed. Returns the
    // sibling of the root, if the root was split.
    Node* adjustTree(Node* node, Node* sibling)
    {
        while (node != d_root) {
            Branch* parent = node->d_parent;
            parent->d_boxes[indexOf(parent, node)] = node->computeBox();
            if (sibling) sibling = addEntry(parent, sibling->computeBox(), sibling);
            node = parent;
        }
        return sibling;
    }

    void growRoot(Node* sibling)
    {
        Branch* root = new Branch(nullptr);
        append(root, d_root->computeBox(), d_root);
        append(root, sibling->computeBox(), sibling);
        d_root = root;
        ++d_height;
    }

    // The leaf holding data, looked for depth first through the branch
    // entries whose boxes overlap box; the entry's index goes to index.
    static Leaf* findLeaf(Node* node, const Box& box, Data data, int& index)
    {
        if (node->isLeaf()) {
            Leaf* leaf = static_cast<Leaf*>(node);
            for (int i = 0; i < leaf->d_numEntries; ++i) {
                if (leaf->d_items[i] == data) {
                    index = i;
                    return leaf;
                }
            }
            return nullptr;
        }
        Branch* branch = static_cast<Branch*>(node);
        for (int i = 0; i < branch->d_numEntries; ++i) {
            if (!overlaps(branch->d_boxes[i], box)) continue;
            if (Leaf* leaf = findLeaf(branch->d_items[i], box, data, index)) return leaf;
        }
        return nullptr;
    }

    bool removeEntry(const Box& box, Data data)
    {
        if (!box.isValid()) return false;
        int index = 0;
        Leaf* leaf = findLeaf(d_root, box, data, index);
        if (!leaf) return false;
        removeAt(leaf, index);
        --d_size;
        const bool leafWasRoot = leaf == d_root;
        condenseTree(leaf);
        if (!leafWasRoot && d_root->d_numEntries == 1) {
            Branch* old = static_cast<Branch*>(d_root);
            d_root = old->d_items[0];
            d_root->d_parent = nullptr;
            old->d_numEntries = 0;
            delete old;
            --d_height;
        }
        return true;
    }

    // From the leaf up, unlinks every node left with fewer than m entries and
    // refreshes the boxes of the others; then files the entries of the
    // unlinked nodes again at their own levels and frees those nodes.
    void condenseTree(Leaf* leaf)
    {
        Node* node = leaf;
        VISTREL_ASSERT("math/RTree", node->isLeaf());
        std::vector<std::pair<Node*, int>> eliminated;
        int level = 0;
        while (node != d_root) {
            Branch* parent = node->d_parent;
            const int i = indexOf(parent, node);
            if (node->d_numEntries >= m) {
                parent->d_boxes[i] = node->computeBox();
            } else {
                removeAt(parent, i);
                eliminated.emplace_back(node, level);
            }
            node = parent;
            ++level;
        }
        for (const auto& [gone, goneLevel] : eliminated) {
            if (goneLevel == 0) {
                Leaf* l = static_cast<Leaf*>(gone);
                for (int i = 0; i < l->d_numEntries; ++i) insertAt(l->d_boxes[i], l->d_items[i], 0);
            } else {
                Branch* b = static_cast<Branch*>(gone);
                for (int i = 0; i < b->d_numEntries; ++i) insertAt(b->d_boxes[i], b->d_items[i], goneLevel);
            }
            gone->d_numEntries = 0;  // its children live on elsewhere
            delete gone;
        }
    }

    template <class Visit> static void visitData(Visit& visit, Data data, bool inside)
    {
        if constexpr (std::is_invocable<Visit&, Data, bool>::value)
            visit(data, inside);
        else
            visit(data);
    }

    // A node still to be looked at by a query: one whose entries must be
    // tested, or one lying wholly inside, whose entries are all taken.
    struct Pending {
        const Node* node;
        bool inside;
    };

    // How many nodes ahead of the one at hand a query asks memory for.
    static constexpr std::size_t kLookAhead = 8;

    // The first line (header and pointers) of a node taken whole, every line
    // of one whose boxes will be tested.
    VISTREL_FORCE_INLINE static void prefetch(const Pending& p)
    {
        static_assert(sizeof(Leaf) <= 256 && sizeof(Branch) <= 256, "a node spans four cache lines");
        const char* bytes = reinterpret_cast<const char*>(p.node);
        VISTREL_PREFETCH(bytes);
        if (!p.inside) {
            VISTREL_PREFETCH(bytes + 64);
            VISTREL_PREFETCH(bytes + 128);
            VISTREL_PREFETCH(bytes + 192);
        }
    }

    // Walks the tree one level at a time, so that the nodes of a level can be
    // fetched from memory well before they are reached, rather than one after
    // the other down each path. Each level's list is kept in depth-first
    // order (children replace their parent in entry order), so the data come
    // out in the order of a recursive walk.
    template <class Test, class Visit> void queryLevels(const Test& test, Visit& visit) const
    {
        using R = RTreeTest<T>;
        std::vector<Pending> level, below;
        level.push_back(Pending{d_root, false});
        for (int height = d_height; height > 0; --height) {
            below.clear();
            below.reserve(level.size() * 3);
            const std::size_t n = level.size();
            for (std::size_t i = 0; i < n; ++i) {
                if (i + kLookAhead < n) prefetch(level[i + kLookAhead]);
                const Branch* branch = static_cast<const Branch*>(level[i].node);
                if (level[i].inside) {
                    for (int k = 0; k < branch->d_numEntries; ++k) below.push_back(Pending{branch->d_items[k], true});
                    continue;
                }
                for (int k = 0; k < branch->d_numEntries; ++k) {
                    const auto r = test.test(branch->d_boxes[k]);
                    if (r != R::kOutside) below.push_back(Pending{branch->d_items[k], r == R::kInside});
                }
            }
            level.swap(below);
        }
        const std::size_t n = level.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kLookAhead < n) prefetch(level[i + kLookAhead]);
            const Leaf* leaf = static_cast<const Leaf*>(level[i].node);
            if (level[i].inside) {
                for (int k = 0; k < leaf->d_numEntries; ++k) visitData(visit, leaf->d_items[k], true);
                continue;
            }
            for (int k = 0; k < leaf->d_numEntries; ++k) {
                const auto r = test.test(leaf->d_boxes[k]);
                if (r != R::kOutside) visitData(visit, leaf->d_items[k], r == R::kInside);
            }
        }
    }

    Node* d_root;            // a leaf until the first split of the root
    int d_height = 0;        // branch levels above the leaves
    std::size_t d_size = 0;  // entries in the leaves
    BoxMap* d_boxMap;        // data -> box inserted under; null when not kept
};
