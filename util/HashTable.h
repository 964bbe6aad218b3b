// HashTable<K, V>: the library's chained hash table.
//
// Layout: d_bucketCount buckets (always an odd prime, 103 at creation), each
// the head of a doubly linked chain of nodes {key, value, prev, next}. New
// nodes go to the head of their chain. When d_size exceeds d_threshold
// (bucket count x load factor, multiplied in single precision and truncated)
// the table grows to nextBucketCount(2 x buckets) and re-files its entries
// walking the old buckets in index order, each chain head to tail.
//
// Hashes: a u32 hashes to itself, a pointer to its address, a string to the
// two-shift mix of its bytes (see hashString). Keys are found by
// HashTraits<K>; a util_String key can also be looked up by const char*.
#pragma once

#include "util/util_String.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

// (h >> 25) | (h << 7) then XOR with the sign-extended byte: two shifts of a
// 64-bit value, deliberately not a rotation.
inline std::uint64_t hashString(const char* s)
{
    std::uint64_t h = 0;
    for (; *s; ++s) {
        h = (h >> 25) | (h << 7);
        h ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(*s)));
    }
    return h;
}

// The smallest odd prime >= n (3 for n <= 2).
inline std::uint64_t nextBucketCount(std::uint64_t n)
{
    if (n <= 2) return 3;
    if (n % 2 == 0) ++n;
    for (;; n += 2) {
        bool prime = true;
        std::uint64_t limit = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
        for (std::uint64_t d = 3; d <= limit; d += 2) {
            if (n % d == 0) {
                prime = false;
                break;
            }
        }
        if (prime) return n;
    }
}

template <class K> struct HashTraits {
    static std::uint64_t hash(const K& k) { return static_cast<std::uint64_t>(k); }
    static bool equal(const K& a, const K& b) { return a == b; }
};

template <class T> struct HashTraits<T*> {
    static std::uint64_t hash(T* p) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)); }
    static bool equal(T* a, T* b) { return a == b; }
};

template <> struct HashTraits<util_String> {
    static std::uint64_t hash(const util_String& s) { return hashString(s.c_str()); }
    static std::uint64_t hash(const char* s) { return hashString(s); }
    static bool equal(const util_String& a, const util_String& b) { return a == b; }
    static bool equal(const util_String& a, const char* b) { return a == b; }
};

template <class K, class V> class HashTable {
public:
    struct Node {
        K key;
        V value;
        Node* prev;
        Node* next;
    };

    explicit HashTable(std::uint64_t requestedBuckets = 0, float loadFactor = 0.75f) : d_loadFactor(loadFactor)
    {
        d_bucketCount = nextBucketCount(requestedBuckets < 103 ? 103 : requestedBuckets);
        d_buckets = newBuckets(d_bucketCount);
        d_threshold = thresholdFor(d_bucketCount);
    }

    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    ~HashTable()
    {
        clear();
        delete[] d_buckets;
    }

    std::uint64_t size() const { return d_size; }
    std::uint64_t bucketCount() const { return d_bucketCount; }
    std::uint64_t threshold() const { return d_threshold; }

    // Insert-or-assign. Returns true when a new entry was made.
    bool insert(const K& key, const V& value)
    {
        std::uint64_t b = HashTraits<K>::hash(key) % d_bucketCount;
        for (Node* n = d_buckets[b]; n; n = n->next) {
            if (HashTraits<K>::equal(n->key, key)) {
                n->value = value;
                return false;
            }
        }
        Node* node = new Node{key, value, nullptr, nullptr};
        linkHead(d_buckets, b, node);
        ++d_size;
        if (d_size > d_threshold) rehash();
        return true;
    }

    // The value stored for the key, or null.
    template <class Q> V* find(const Q& key) const
    {
        Node* n = findNode(key);
        return n ? &n->value : nullptr;
    }

    template <class Q> bool contains(const Q& key) const { return findNode(key) != nullptr; }

    // Removes the entry; false when the key was not there.
    template <class Q> bool erase(const Q& key)
    {
        Node* n = findNode(key);
        if (!n) return false;
        std::uint64_t b = HashTraits<K>::hash(key) % d_bucketCount;
        if (n->prev)
            n->prev->next = n->next;
        else
            d_buckets[b] = n->next;
        if (n->next) n->next->prev = n->prev;
        delete n;
        --d_size;
        return true;
    }

    void clear()
    {
        for (std::uint64_t b = 0; b < d_bucketCount; ++b) {
            Node* n = d_buckets[b];
            while (n) {
                Node* next = n->next;
                delete n;
                n = next;
            }
            d_buckets[b] = nullptr;
        }
        d_size = 0;
    }

    // Visits every entry in bucket order, each chain head to tail.
    template <class F> void forEach(F&& visit) const
    {
        for (std::uint64_t b = 0; b < d_bucketCount; ++b)
            for (Node* n = d_buckets[b]; n; n = n->next) visit(n->key, n->value);
    }

    // Head of one chain, for tests that check the layout.
    const Node* bucket(std::uint64_t index) const { return index < d_bucketCount ? d_buckets[index] : nullptr; }

private:
    template <class Q> Node* findNode(const Q& key) const
    {
        std::uint64_t b = HashTraits<K>::hash(key) % d_bucketCount;
        for (Node* n = d_buckets[b]; n; n = n->next)
            if (HashTraits<K>::equal(n->key, key)) return n;
        return nullptr;
    }

    std::uint64_t thresholdFor(std::uint64_t buckets) const
    {
        return static_cast<std::uint64_t>(static_cast<float>(buckets) * d_loadFactor);
    }

    static Node** newBuckets(std::uint64_t count)
    {
        Node** buckets = new Node*[count];
        for (std::uint64_t i = 0; i < count; ++i) buckets[i] = nullptr;
        return buckets;
    }

    static void linkHead(Node** buckets, std::uint64_t b, Node* node)
    {
        node->prev = nullptr;
        node->next = buckets[b];
        if (node->next) node->next->prev = node;
        buckets[b] = node;
    }

    // Nodes are moved, not copied, so growth cannot fail half-way through
    // except in allocating the new bucket array, which leaves the table as it was.
    void rehash()
    {
        std::uint64_t count = nextBucketCount(d_bucketCount * 2);
        Node** buckets = newBuckets(count);
        for (std::uint64_t b = 0; b < d_bucketCount; ++b) {
            Node* n = d_buckets[b];
            while (n) {
                Node* next = n->next;
                linkHead(buckets, HashTraits<K>::hash(n->key) % count, n);
                n = next;
            }
        }
        delete[] d_buckets;
        d_buckets = buckets;
        d_bucketCount = count;
        d_threshold = thresholdFor(count);
    }

    std::uint64_t d_bucketCount;
    std::uint64_t d_size = 0;
    Node** d_buckets;
    float d_loadFactor;
    std::uint64_t d_threshold;
};
