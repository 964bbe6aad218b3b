#include "util/HashTable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(HashTable, StringHashOfKnownStrings)
{
    // Worked out apart from the library, from h = (h >> 25) | (h << 7),
    // h ^= the byte sign-extended, starting at h = 0.
    struct Case {
        const char* text;
        std::uint64_t hash;
    } cases[] = {
        {"", 0x0},
        {"a", 0x61},
        {"ab", 0x30e2},
        {"abc", 0x187163},
        {"\xff", 0xffffffffffffffff},  // a high byte flips every upper bit
        {"a\xff", 0xffffffffffffcf7f},
        // Past four bytes the right shift feeds the low bits; past nine the
        // left shift drops the top ones, where a rotation would keep them.
        {"vistrel", 0x1db4f3e9dfba3},
        {"NativeManager", 0xf6ef3f3efeffffcc},
        {"caf\xc3\xa9", 0x50},  // "café" in UTF-8: two high bytes in a row
    };
    for (const Case& c : cases) EXPECT_EQ(hashString(c.text), c.hash) << c.text;
}

TEST(HashTable, NextBucketCount)
{
    struct Case {
        std::uint64_t in, out;
    } cases[] = {{0, 3},   {1, 3},     {2, 3},     {3, 3},     {4, 5},    {9, 11},
                 {25, 29}, {103, 103}, {206, 211}, {422, 431}, {862, 863}};
    for (const Case& c : cases) EXPECT_EQ(nextBucketCount(c.in), c.out) << c.in;
}

TEST(HashTable, GrowsFrom103To211AtThe78thEntry)
{
    HashTable<std::uint32_t, int> t;
    EXPECT_EQ(t.bucketCount(), 103u);
    EXPECT_EQ(t.threshold(), 77u);
    for (std::uint32_t k = 1; k <= 77; ++k) t.insert(k, static_cast<int>(k));
    EXPECT_EQ(t.bucketCount(), 103u);
    t.insert(78, 78);
    EXPECT_EQ(t.bucketCount(), 211u);
    EXPECT_EQ(t.threshold(), 158u);
    EXPECT_EQ(t.size(), 78u);
    for (std::uint32_t k = 1; k <= 78; ++k) {
        ASSERT_NE(t.find(k), nullptr) << k;
        EXPECT_EQ(*t.find(k), static_cast<int>(k));
    }
}

TEST(HashTable, HeadInsertionAndRehashOrder)
{
    HashTable<std::uint32_t, int> t;
    // 5, 108 and 211 share bucket 5 of 103; the newest is at the head.
    t.insert(5, 1);
    t.insert(108, 2);
    t.insert(211, 3);
    const auto* n = t.bucket(5);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->key, 211u);
    EXPECT_EQ(n->next->key, 108u);
    EXPECT_EQ(n->next->next->key, 5u);
    EXPECT_EQ(n->next->prev, n);
    // Re-filing walks each old chain head to tail and inserts at the head, so
    // keys that share a new bucket come out reversed: 211 and 422 share bucket
    // 0 of 211, 211 was filed first, so 422 heads the chain.
    t.insert(422, 4);
    for (std::uint32_t k = 1000; t.bucketCount() == 103; ++k)
        if (k % 211 != 0) t.insert(k, 0);
    const auto* z = t.bucket(0);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->key, 422u);
    EXPECT_EQ(z->next->key, 211u);
}

TEST(HashTable, InsertOrAssignAndErase)
{
    HashTable<util_String, int> t;
    EXPECT_TRUE(t.insert(util_String("alpha"), 1));
    EXPECT_FALSE(t.insert(util_String("alpha"), 2));
    EXPECT_EQ(t.size(), 1u);
    EXPECT_EQ(*t.find("alpha"), 2);
    EXPECT_EQ(t.find("alph"), nullptr);
    EXPECT_FALSE(t.erase("beta"));
    EXPECT_TRUE(t.erase("alpha"));
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(t.find("alpha"), nullptr);

    // Erasing from the middle, head and tail of a chain keeps the others.
    HashTable<std::uint32_t, int> u;
    for (std::uint32_t k : {7u, 110u, 213u, 316u}) u.insert(k, static_cast<int>(k));
    EXPECT_TRUE(u.erase(213u));
    EXPECT_TRUE(u.erase(316u));
    EXPECT_TRUE(u.erase(7u));
    ASSERT_NE(u.find(110u), nullptr);
    EXPECT_EQ(u.bucket(7)->prev, nullptr);
    EXPECT_EQ(u.bucket(7)->next, nullptr);
}

TEST(HashTable, PointerKeys)
{
    int a = 0, b = 0;
    HashTable<int*, std::uint32_t> t;
    t.insert(&a, 1);
    t.insert(&b, 2);
    EXPECT_EQ(*t.find(&a), 1u);
    EXPECT_EQ(*t.find(&b), 2u);
    t.erase(&a);
    EXPECT_EQ(t.find(&a), nullptr);
}

}  // namespace
