// Attribute sets and their interning pools: equal values share one glyph,
// every attribute distinguishes, a glyph leaves its pool with its last
// reference, and withKind refiles a set under another kind in its own pool.
#include "scene3d/prim/AttributeSet.h"
#include "scene3d/prim/Material.h"
#include "scene3d/prim/PrimAttrSetGlyph.h"
#include "scene3d/prim/PrimitiveAttrSet.h"
#include "scene3d/image/Texture.h"
#include "scene3d/prim/VestraPrimAttrSet.h"
#include "scene3d/prim/VestraPrimAttrSetGlyph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Returns the float's raw IEEE-754 bit pattern in the low 32 bits, with the high bits zero, which
// is how the expected values below describe the width and point-size attributes.
std::uint64_t bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Turns a pointer into the integer a set reports for its texture attribute, so expected values can
// be compared with getAttr and summed into a hash.
std::uint64_t address(const void* p)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}

// The fields are in the argument order of VestraPrimAttrSet::make, so a brace list such as {3, m1,
// true, 1.0f, 1.0f, false, true} reads as kind, texture, opaque, line width, point size, selected,
// shown.
struct Values {
    std::uint32_t kind;
    Material* texture;
    bool opaque;
    float lineWidth, pointSize;
    bool selected, shown;

    // Each call hands the caller one reference, which the caller must release with unref.
    VestraPrimAttrSet* make() const
    {
        return VestraPrimAttrSet::make(kind, texture, opaque, lineWidth, pointSize, selected, shown);
    }
};

TEST(AttributeSet, EqualValuesShareOneGlyphUntilItsLastReferenceGoes)
{
    // The pool is shared by every test in the binary, so sizes are checked relative to this
    // starting count rather than against zero.
    const std::uint64_t before = PrimAttrSetGlyph::poolSize();
    PrimitiveAttrSet* a = PrimitiveAttrSet::make(2, nullptr, true, 2.0f, 1.0f);
    PrimitiveAttrSet* b = PrimitiveAttrSet::make(2, nullptr, true, 2.0f, 1.0f);
    PrimitiveAttrSet* c = PrimitiveAttrSet::make(2, nullptr, true, 3.0f, 1.0f);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(dynamic_cast<PrimAttrSetGlyph*>(a), nullptr);
    // a and b are one object, and each make added one reference to it, so the count is two.
    EXPECT_EQ(a->refCount(), 2);
    // Two glyphs were added: the shared one for a and b, and a separate one for c, whose line
    // width is 3.
    EXPECT_EQ(PrimAttrSetGlyph::poolSize(), before + 2);

    a->unref();
    EXPECT_EQ(PrimAttrSetGlyph::poolSize(), before + 2) << "still held once";
    b->unref();
    EXPECT_EQ(PrimAttrSetGlyph::poolSize(), before + 1) << "the last release takes it out of the pool";
    c->unref();
    EXPECT_EQ(PrimAttrSetGlyph::poolSize(), before);

    // Made again from nothing, it starts with the caller's reference only.
    PrimitiveAttrSet* again = PrimitiveAttrSet::make(2, nullptr, true, 2.0f, 1.0f);
    EXPECT_EQ(again->refCount(), 1);
    EXPECT_EQ(again->getLineWidth(), 2.0f);
    again->unref();
    EXPECT_EQ(PrimAttrSetGlyph::poolSize(), before);
}

TEST(AttributeSet, EveryAttributeDistinguishesAGlyph)
{
    Material* m1 = new Material();
    Material* m2 = new Material();
    // Each variant below is a copy of this base with exactly one field changed, so any field the
    // pool ignored would make a variant collide with the base glyph.
    const Values base{3, m1, true, 1.0f, 1.0f, false, true};
    std::vector<Values> variants;
    for (int i = 0; i < 7; ++i) variants.push_back(base);
    variants[0].kind = 4;
    variants[1].texture = m2;
    // Clearing the texture is a separate case from swapping it, because a null texture contributes
    // address zero.
    variants[2].texture = nullptr;
    variants[3].opaque = false;
    variants[4].lineWidth = 1.5f;
    variants[5].pointSize = 4.0f;
    variants[6].selected = true;
    // The eighth variant is added after the loop of seven, so `shown` is also changed on its own
    // copy.
    variants.push_back(base);
    variants.back().shown = false;

    VestraPrimAttrSet* first = base.make();
    std::vector<VestraPrimAttrSet*> made;
    for (const Values& v : variants) {
        made.push_back(v.make());
        EXPECT_NE(made.back(), first) << "variant " << made.size() - 1;
        EXPECT_FALSE(made.back()->equals(*first)) << "variant " << made.size() - 1;
    }
    // The variants must also differ from one another, not only from the base, because two fields
    // changed on two copies could still collide.
    for (std::size_t i = 0; i < made.size(); ++i)
        for (std::size_t j = i + 1; j < made.size(); ++j) EXPECT_NE(made[i], made[j]) << i << " " << j;

    // The same values again give the same objects.
    VestraPrimAttrSet* same = base.make();
    EXPECT_EQ(same, first);
    // Each lookup hands out one more reference to the existing glyph, so that reference is
    // released at once to keep the counts balanced.
    for (std::size_t i = 0; i < variants.size(); ++i) {
        VestraPrimAttrSet* again = variants[i].make();
        EXPECT_EQ(again, made[i]) << "variant " << i;
        again->unref();
    }
    same->unref();
    first->unref();
    for (VestraPrimAttrSet* s : made) s->unref();
    // The materials are released last, after every glyph that refers to them has been released.
    m1->unref();
    m2->unref();
}

TEST(AttributeSet, FloatsCompareAsNumbers)
{
    PrimitiveAttrSet* plusZero = PrimitiveAttrSet::make(1, nullptr, true, 0.0f, 1.0f);
    PrimitiveAttrSet* minusZero = PrimitiveAttrSet::make(1, nullptr, true, -0.0f, 1.0f);
    // +0 and -0 compare equal as floats, so they must find the same glyph even though their bit
    // patterns differ.
    EXPECT_EQ(plusZero, minusZero);
    // The hash of a plain stack value must match the hash of the interned one, or the pool lookup
    // for -0 would search a different bucket.
    EXPECT_EQ(plusZero->hash(), PrimitiveAttrSet(1, nullptr, true, -0.0f, 1.0f).hash());

    // A NaN set must still find itself, or its glyph could never leave the pool.
    const std::uint64_t before = PrimAttrSetGlyph::poolSize();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PrimitiveAttrSet* n1 = PrimitiveAttrSet::make(1, nullptr, true, 1.0f, nan);
    PrimitiveAttrSet* n2 = PrimitiveAttrSet::make(1, nullptr, true, 1.0f, -nan);
    // NaN compares unequal to itself as a float, yet both signs of NaN still have to land on one
    // glyph.
    EXPECT_EQ(n1, n2);
    EXPECT_TRUE(n1->equals(*n1));
    n1->unref();
    n2->unref();
    EXPECT_EQ(PrimAttrSetGlyph::poolSize(), before);
    plusZero->unref();
    minusZero->unref();
}

TEST(AttributeSet, GetAttrAndHash)
{
    Material* m = new Material();
    VestraPrimAttrSet* s = VestraPrimAttrSet::make(7, m, false, 2.5f, 6.0f, true, false);
    // Index 0 is opacity (false gives 0), 1 the texture address, 2 the kind, 3 and 4 the two float
    // patterns, 5 selection and 6 visibility; indices 7 and 8 are unknown and read as zero.
    const std::uint64_t expected[] = {0, address(m), 7, bits(2.5f), bits(6.0f), 1, 0, 0, 0};
    for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(s->getAttr(i), expected[i]) << "attribute " << i;
    EXPECT_EQ(s->getAttr(0xFFFFFFFFu), 0u);
    // The hash is the plain sum of attributes 0 to 6, in wrapping 64-bit arithmetic.
    EXPECT_EQ(s->hash(), 0 + 7 + address(m) + bits(2.5f) + bits(6.0f) + 1 + 0);

    // The base class knows no selection or visibility.
    PrimitiveAttrSet* p = PrimitiveAttrSet::make(7, m, true, 2.5f, 6.0f);
    // Index 0 reads 1 here because this set is opaque.
    EXPECT_EQ(p->getAttr(0), 1u);
    EXPECT_EQ(p->getAttr(5), 0u);
    EXPECT_EQ(p->getAttr(6), 0u);
    // Here only five attributes are summed, and the opacity term is 1.
    EXPECT_EQ(p->hash(), 1 + 7 + address(m) + bits(2.5f) + bits(6.0f));

    // Equal base values in the two classes are two different glyphs.
    VestraPrimAttrSet* v = VestraPrimAttrSet::make(7, m, true, 2.5f, 6.0f, false, true);
    // The cast lets the two classes' pointers be compared directly.
    EXPECT_NE(static_cast<PrimitiveAttrSet*>(v), p);
    s->unref();
    p->unref();
    v->unref();
    m->unref();
}

TEST(AttributeSet, GlyphsHoldTheirMaterial)
{
    Material* m = new Material();
    PrimitiveAttrSet* a = PrimitiveAttrSet::make(3, m, true, 1.0f, 1.0f);
    VestraPrimAttrSet* b = VestraPrimAttrSet::make(3, m, true, 1.0f, 1.0f, false, true);
    // The test's own reference plus one from each glyph; a and b are two glyphs because they
    // belong to different classes.
    EXPECT_EQ(m->refCount(), 3);
    m->unref();  // the material lives on in the glyphs
    EXPECT_EQ(a->getTexture(), m);
    EXPECT_EQ(m->refCount(), 2);
    a->unref();
    EXPECT_EQ(m->refCount(), 1);
    // After this release the material has no references left.
    b->unref();  // and goes with the last of them
}

TEST(AttributeSet, WithKindRefilesInTheTemplatesOwnPool)
{
    Material* m = new Material();
    VestraPrimAttrSet* tri = VestraPrimAttrSet::make(2, m, false, 2.0f, 3.0f, true, false);
    // The result is a glyph of the template's own class, carrying kind 1 and the template's other
    // six values.
    VestraPrimAttrSet* line = withKind(1u, tri);
    ASSERT_NE(line, nullptr);
    EXPECT_NE(dynamic_cast<VestraPrimAttrSetGlyph*>(line), nullptr);
    EXPECT_EQ(line->getKind(), 1u);
    // The comparison is with an unpooled stack value, so it tests the values alone, not the
    // object's identity.
    EXPECT_TRUE(line->equals(VestraPrimAttrSet(1, m, false, 2.0f, 3.0f, true, false)));
    VestraPrimAttrSet* made = VestraPrimAttrSet::make(1, m, false, 2.0f, 3.0f, true, false);
    EXPECT_EQ(made, line);
    // This releases only the reference that make added; `line` still holds its own.
    made->unref();

    // Its own kind gives the template back, with one more reference.
    VestraPrimAttrSet* same = withKind(2u, tri);
    EXPECT_EQ(same, tri);
    EXPECT_EQ(tri->refCount(), 2);
    same->unref();

    // Through the base interface, and from a plain (not interned) value.
    const AttributeSet& asBase = *tri;
    // The call is virtual, so the Vestra class answers it and the selection flag survives the
    // change of kind.
    AttributeSet* point = asBase.withKind(0);
    EXPECT_EQ(point->getAttr(PrimitiveAttrSet::kKind), 0u);
    EXPECT_EQ(point->getAttr(VestraPrimAttrSet::kSelected), 1u);
    // A stack value that is not in any pool still serves as a template, and withKind returns an
    // interned glyph for it.
    const PrimitiveAttrSet plain(2, nullptr, true, 1.0f, 1.0f);
    PrimitiveAttrSet* quad = withKind(3u, &plain);
    EXPECT_NE(dynamic_cast<PrimAttrSetGlyph*>(quad), nullptr);
    EXPECT_EQ(quad->getKind(), 3u);

    EXPECT_EQ(withKind(1u, static_cast<const PrimitiveAttrSet*>(nullptr)), nullptr);
    point->unref();
    quad->unref();
    line->unref();
    tri->unref();
    m->unref();
}

TEST(AttributeSet, PoolsGrowAndEmptyAgain)
{
    // Enough glyphs to make both pools re-file their entries.
    const std::uint64_t before = VestraPrimAttrSetGlyph::poolSize();
    std::vector<VestraPrimAttrSet*> sets;
    for (int i = 0; i < 500; ++i)
        sets.push_back(VestraPrimAttrSet::make(i % 10, nullptr, i % 2 == 0, 1.0f + i / 10, 1.0f, i % 3 == 0, true));
    EXPECT_EQ(VestraPrimAttrSetGlyph::poolSize(), before + 500);
    for (int i = 0; i < 500; ++i) {
        VestraPrimAttrSet* again =
            VestraPrimAttrSet::make(i % 10, nullptr, i % 2 == 0, 1.0f + i / 10, 1.0f, i % 3 == 0, true);
        EXPECT_EQ(again, sets[i]) << i;
        again->unref();
    }
    for (VestraPrimAttrSet* s : sets) s->unref();
    EXPECT_EQ(VestraPrimAttrSetGlyph::poolSize(), before);
}

TEST(Material, HoldsACountedTexture)
{
    Texture* texture = new Texture();
    Material* material = new Material(texture);
    EXPECT_EQ(material->getTexture(), texture);
    // The caller's reference plus the one the material took.
    EXPECT_EQ(texture->refCount(), 2);
    material->setTexture(texture);
    EXPECT_EQ(texture->refCount(), 2) << "setting the same texture again changes nothing";
    material->setTexture(nullptr);
    EXPECT_EQ(material->getTexture(), nullptr);
    EXPECT_EQ(texture->refCount(), 1);
    // The texture is set again so that releasing the material's last reference has something to
    // release.
    material->setTexture(texture);
    material->unref();
    EXPECT_EQ(texture->refCount(), 1) << "the material released it";
    texture->unref();
}

}  // namespace
