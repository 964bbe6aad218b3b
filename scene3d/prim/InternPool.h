// InternPool<Glyph, Values>: the process-wide pool of one glyph class, which
// finds the glyph for a combination of values. A glyph is an immutable copy
// of its values, so it is its own key: the pool hashes and compares keys as
// Values does (its hash() and equals(), as Values defines them, whatever the
// dynamic type). The pool holds no reference: a glyph lives while primitives
// and callers hold it, and its destructor calls forget().
//
// Glyph must derive from Values, be made from a `const Values&` (the pool
// needs that constructor, so a private one wants the pool as a friend) and be
// reference counted.
#pragma once

#include "util/Assert.h"
#include "util/HashTable.h"

#include <cstdint>

template <class Values> struct InternKey {
    const Values* values;
};

template <class Values> struct HashTraits<InternKey<Values>> {
    static std::uint64_t hash(const InternKey<Values>& k) { return k.values->Values::hash(); }
    static bool equal(const InternKey<Values>& a, const InternKey<Values>& b) { return a.values->equals(*b.values); }
};

template <class Glyph, class Values> class InternPool {
public:
    // The glyph equal to `values`, with one more reference for the caller;
    // made (count 1) and pooled when there is none.
    static Glyph* intern(const Values& values)
    {
        if (Glyph** found = table().find(Key{&values})) {
            (*found)->ref();
            return *found;
        }
        auto* glyph = new Glyph(values);
        table().insert(Key{glyph}, glyph);
        return glyph;
    }

    // Takes a dying glyph out of the pool, which must hold it; `source` is
    // what the assertion names otherwise.
    static void forget(const Glyph& glyph, const char* source)
    {
        const Key key{&glyph};
        Glyph** entry = table().find(key);
        VISTREL_ASSERT(source, entry != 0 && *entry == &glyph);
        table().erase(key);
    }

    // Glyphs currently pooled.
    static std::uint64_t size() { return table().size(); }

private:
    using Key = InternKey<Values>;
    using Table = HashTable<Key, Glyph*>;

    // Never destroyed: glyphs held by static objects may die after it would.
    static Table& table()
    {
        static Table* pool = new Table(103, 0.75f);
        return *pool;
    }
};
