/*
 * Checks TransferStream on its own. It covers reads of each kind in the order they were written,
 * and refusals when a read or write would pass the end of its buffer. It also covers UTF-16
 * decoding by readString, the stricter readName, buffers that are null or empty, and object
 * references that resolve to nothing.
 */
#include "BatchBuilder.h"

#include "bridge/TransferStream.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferStream, ReadsEveryKindInOrder)
{
    BatchBuilder b;
    b.byte(7).byte(2).i32(-5).u32(0xFFFFFFF0u).f64(2.5).utf16(u"abc").ids({4, 5});
    float f = 1.25f;
    std::vector<std::uint8_t> in = b.bytes();
    const auto* fb = reinterpret_cast<const std::uint8_t*>(&f);
    // The float goes in as its own bytes in host order, after the id list.
    in.insert(in.end(), fb, fb + 4);

    std::vector<std::uint8_t> out(16);
    TransferStream s(in.data(), in.size(), out.data(), out.size());
    EXPECT_EQ(s.readByte(), 7);
    EXPECT_TRUE(s.readBool());
    EXPECT_EQ(s.readInt(), -5);
    EXPECT_EQ(s.readUInt(), 0xFFFFFFF0u);
    EXPECT_EQ(s.readDouble(), 2.5);
    std::size_t before = s.bytesRead();
    EXPECT_EQ(*s.readString(), "abc");
    EXPECT_EQ(s.bytesRead() - before, 10u);  // a string of three code units is 10 bytes
    EXPECT_EQ(s.readIds(), (std::vector<std::uint32_t>{4, 5}));
    EXPECT_EQ(s.readFloat(), 1.25f);
    EXPECT_EQ(s.bytesLeft(), 0u);

    s.writeBool(true);
    s.writeDouble(-1.0);
    // A bool takes one byte and a double eight, 9 in all.
    EXPECT_EQ(s.bytesWritten(), 9u);
    EXPECT_EQ(out[0], 1);
}

TEST(TransferStream, ReadsPastTheEndRaiseAndMoveNothing)
{
    BatchBuilder b;
    b.u32(3).byte(0x41).byte(0);  // claims 3 code units, holds 1
    std::vector<std::uint8_t> out(4);
    TransferStream s(b.bytes().data(), b.size(), out.data(), out.size());
    EXPECT_THROW(s.readString(), CommandError);
    // A failed read leaves the position unchanged, so a later readInt still finds the length, 3.
    EXPECT_EQ(s.bytesRead(), 0u);
    EXPECT_THROW(s.readDouble(), CommandError);
    EXPECT_EQ(s.bytesRead(), 0u);
    EXPECT_EQ(s.readInt(), 3);
    // Only two bytes are left after the first int.
    EXPECT_THROW(s.readInt(), CommandError);

    BatchBuilder huge;
    huge.u32(0xFFFFFFFFu);
    TransferStream h(huge.bytes().data(), huge.size(), out.data(), out.size());
    EXPECT_THROW(h.readIds(), CommandError);  // refused before allocating 16 GiB

    s.writeInt(1);
    // The four-byte int filled the four-byte output, so even one more byte is refused and the
    // write count stays at 4.
    EXPECT_THROW(s.writeByte(1), CommandError);
    EXPECT_EQ(s.bytesWritten(), 4u);
}

TEST(TransferStream, NamesRefuseWhatTextReplaces)
{
    // What readString makes of each, and where readName finds a fault.
    struct Case {
        std::u16string units;
        std::string text;   // UTF-8
        const char* fault;  // null: a good name
    };
    const Case cases[] = {
        {u"plan.png", "plan.png", nullptr},
        {u"\U0001F525.ttf", "\xF0\x9F\x94\xA5.ttf", nullptr},
        {u"\uFFFD", "\xEF\xBF\xBD", nullptr},
        {std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD", "an unpaired surrogate U+D800 at code unit 0"},
        {std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD", "an unpaired surrogate U+DC00 at code unit 0"},
        {u"ab" + std::u16string(1, char16_t(0xDBFF)), "ab\xEF\xBF\xBD", "an unpaired surrogate U+DBFF at code unit 2"},
        // A pair in the wrong order is two unpaired halves.
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD",
         "an unpaired surrogate U+DC00 at code unit 0"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3), "U+0000 at code unit 1"},
    };
    for (const Case& c : cases) {
        BatchBuilder b;
        b.utf16(c.units);
        std::vector<std::uint8_t> out;
        // An output size of 0 is enough here, since only reads are made.
        TransferStream text(b.bytes().data(), b.size(), out.data(), 0);
        const std::optional<std::string> shown = text.readString();
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(*shown, c.text);
        EXPECT_EQ(text.bytesLeft(), 0u);

        TransferStream name(b.bytes().data(), b.size(), out.data(), 0);
        if (!c.fault) {
            // A name with no fault reads the same as readString.
            EXPECT_EQ(name.readName(), shown);
            continue;
        }
        try {
            name.readName();
            ADD_FAILURE() << c.fault << ": accepted";
        } catch (const CommandError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
        EXPECT_EQ(name.bytesRead(), 0u);  // a refused name reads nothing
    }
}

TEST(TransferStream, EmptyBuffersAreSafe)
{
    // Null buffers with zero lengths: every read or write of a byte is refused.
    TransferStream s(nullptr, 0, nullptr, 0);
    EXPECT_THROW(s.readByte(), CommandError);
    EXPECT_THROW(s.writeByte(0), CommandError);

    // No values, read into or written from no buffer (an empty vector's
    // data()), here and in the middle of a batch.
    std::vector<std::uint8_t> in(8, 1), out(8);
    TransferStream full(in.data(), in.size(), out.data(), out.size());
    for (TransferStream* t : {&s, &full}) {
        // Zero counts with null pointers move nothing, even in full, which still has bytes left to
        // read.
        t->readDoubles(nullptr, 0);
        t->readUInts(nullptr, 0);
        t->writeDoubles(nullptr, 0);
        EXPECT_EQ(t->bytesRead(), 0u);
        EXPECT_EQ(t->bytesWritten(), 0u);
    }
}

TEST(TransferStream, ReferencesToNothingResolveToNull)
{
    BatchBuilder b;
    b.u32(0).u32(0xDEADBEEF).ids({0, 0xDEADBEEF});
    TransferStream s(b.bytes().data(), b.size(), nullptr, 0);
    // Identifier 0 and an identifier that no object holds both resolve to null, singly or in a
    // list.
    EXPECT_EQ(s.readObject<INativeObject>(), nullptr);
    EXPECT_EQ(s.readObject<INativeObject>(), nullptr);
    EXPECT_EQ(s.readObjects<INativeObject>(), (std::vector<INativeObject*>{nullptr, nullptr}));
}

}  // namespace
