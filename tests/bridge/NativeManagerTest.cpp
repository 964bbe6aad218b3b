/*
 * Drives NativeManager::dispatch with byte batches assembled by BatchBuilder, then checks the
 * objects it creates, updates and deletes, the results it writes and the error text it returns.
 * The Dispatch fixture binds numeric class keys to class names once per suite. It gives each test
 * a fresh block of identifiers, and it fills the result buffer with 0xEE before every batch so
 * that unwritten bytes stand out. A batch may start or end inside a command: the partial flag and
 * the head and tail lengths carry the pieces from one call to the next, and pendingBytes shows how
 * many bytes are held between calls. The Registry test compares the library's list of registered
 * class names, leaving out the test classes.
 */
#include "BatchBuilder.h"
#include "TestClasses.h"

#include "bridge/NativeManager.h"
#include "scene3d/java/nbBoundsCalculator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keys that batches use in place of class names. kUnknownName is bound to a name that no class
// registers, while key 999, used below, is bound to nothing at all.
enum Key : std::uint32_t {
    kThing = 101,
    kPlain = 102,
    kAbstract = 103,
    kObject3D = 104,
    kCalc = 105,
    kUnknownName = 106
};

class Dispatch : public ::testing::Test {
protected:
    // Runs once for the whole suite, so these bindings last across every Dispatch test; each call
    // maps a key, as written in a batch, to a registered class name.
    static void SetUpTestSuite()
    {
        NativeManager::registerClassKey(kThing, "test.Thing");
        NativeManager::registerClassKey(kPlain, "test.Plain");
        NativeManager::registerClassKey(kAbstract, "test.Abstract");
        NativeManager::registerClassKey(kObject3D, "morvane.scene3d.nativebuffered.Object3D");
        NativeManager::registerClassKey(kCalc, "morvane.scene3d.nativebuffered.BoundsCalculator");
        NativeManager::registerClassKey(kUnknownName, "no.such.Class");
    }

    // Identifiers unique to each test, so that tests do not see each other's objects.
    std::uint32_t id(std::uint32_t n) const { return d_base + n; }
    // next is static and is never reset, so each call moves the base up by 1000 and id(n) with n
    // below 1000 never repeats an identifier from an earlier test; the malformed-command test
    // calls this again for every case.
    void SetUp() override
    {
        static std::uint32_t next = 1000;
        d_base = next;
        next += 1000;
    }

    // Runs a batch; returns "" on success, else the error message.
    std::string run(const std::vector<std::uint8_t>& in, int count, bool partial = false, int head = 0, int tail = 0)
    {
        std::string error;
        // The 0xEE fill shows which result bytes dispatch left untouched; the split-command test
        // relies on it when nothing runs.
        d_out.assign(d_outSize, 0xEE);
        bool ok = NativeManager::dispatch(in.data(), in.size(), d_out.data(), d_out.size(), count, partial, head, tail,
                                          &error);
        // dispatch must return true exactly when it left the error text empty.
        EXPECT_EQ(ok, error.empty());
        return ok ? std::string() : error;
    }
    std::string run(const BatchBuilder& b, int count) { return run(b.bytes(), count); }

    // memcpy reads four bytes in host order from any offset, with no alignment needed.
    std::int32_t outInt(std::size_t at) const
    {
        std::int32_t v;
        std::memcpy(&v, d_out.data() + at, 4);
        return v;
    }
    double outDouble(std::size_t at) const
    {
        double v;
        std::memcpy(&v, d_out.data() + at, 8);
        return v;
    }
    // Looks up the object by identifier and casts it to TestThing.
    TestThing* thing(std::uint32_t n) const
    {
        return TransferStream::castObject<TestThing>(NativeManager::lookupObject(id(n)));
    }

    std::uint32_t d_base = 0;
    // 256 bytes by default; a test may shrink this before it calls run, to fill the result buffer
    // on purpose.
    std::size_t d_outSize = 256;
    std::vector<std::uint8_t> d_out;
};

// Create, update, then two calls: echo turns 21 into 42, and nameLength gives the UTF-8 length of
// the name. Each result is written right after the one before it, at offsets 0 and 4.
TEST_F(Dispatch, SeveralCommandsRunInOrderAndResultsFollowEachOther)
{
    BatchBuilder b;
    b.create(kThing, id(1));
    b.update(id(1)).f64s({0, 1, 2, 3, 4, 5}).utf16(u"Ab\u20AC");
    b.call(kThing, id(1), 0).i32(21);
    b.call(kThing, id(1), 1);
    ASSERT_EQ(run(b, 4), "");
    ASSERT_NE(thing(1), nullptr);
    EXPECT_EQ(thing(1)->d_box, BoundingBox3<double>(0, 1, 2, 3, 4, 5));
    EXPECT_EQ(*thing(1)->d_name, "Ab\xE2\x82\xAC");
    EXPECT_EQ(outInt(0), 42);
    EXPECT_EQ(outInt(4), 5);  // UTF-8 bytes of "Ab€"
    // For a live object, lookupId gives back the identifier that lookupObject was given.
    EXPECT_EQ(NativeManager::lookupId(NativeManager::lookupObject(id(1))), id(1));
}

TEST_F(Dispatch, CommandSplitAcrossThreeBatches)
{
    BatchBuilder call;
    call.call(kThing, id(1), 0).i32(50);
    const std::vector<std::uint8_t>& c = call.bytes();  // 17 bytes
    ASSERT_EQ(c.size(), 17u);

    // Batch 1: a whole create, then the first 5 bytes of the call.
    BatchBuilder b1;
    b1.create(kThing, id(1));
    std::vector<std::uint8_t> in1 = b1.bytes();
    in1.insert(in1.end(), c.begin(), c.begin() + 5);
    // Count 2 covers the create and the started call, and a tail of 5 with partial set holds the
    // call's first 5 bytes. The head is 0 because nothing was pending.
    ASSERT_EQ(run(in1, 2, true, 0, 5), "");
    EXPECT_EQ(NativeManager::pendingBytes(), 5u);
    EXPECT_NE(thing(1), nullptr);

    // Batch 2: only the middle; nothing runs.
    std::vector<std::uint8_t> in2(c.begin() + 5, c.begin() + 12);
    // A batch that is all middle: head and tail are both its full 7 bytes, and partial stays set.
    // The pending bytes grow from 5 to 12.
    ASSERT_EQ(run(in2, 1, true, 7, 7), "");
    EXPECT_EQ(NativeManager::pendingBytes(), 12u);
    // No command ran, so offset 0 still holds the fill.
    EXPECT_EQ(outInt(0), static_cast<std::int32_t>(0xEEEEEEEE));

    // Batch 3: the end, then a create; the split call runs first.
    std::vector<std::uint8_t> in3(c.begin() + 12, c.end());
    BatchBuilder rest;
    rest.create(kPlain, id(2));
    in3.insert(in3.end(), rest.bytes().begin(), rest.bytes().end());
    // A head of 5 completes 12 + 5 = 17 bytes. The split call runs before the create that follows
    // it and writes 50 * 2 = 100 at offset 0.
    ASSERT_EQ(run(in3, 2, false, 5, 0), "");
    EXPECT_EQ(NativeManager::pendingBytes(), 0u);
    EXPECT_EQ(outInt(0), 100);
    EXPECT_NE(NativeManager::lookupObject(id(2)), nullptr);
}

TEST_F(Dispatch, PendingCommandThatFillsTheWholeBatch)
{
    BatchBuilder call;
    call.call(kThing, id(1), 0).i32(-4);
    ASSERT_EQ(run(BatchBuilder().create(kThing, id(1)), 1), "");
    const std::vector<std::uint8_t>& c = call.bytes();
    // The first 9 of the 17 bytes are sent here, and the other 8 follow with head 8, the whole
    // batch. Count 1 is the completed call, which writes -4 * 2 = -8.
    ASSERT_EQ(run(std::vector<std::uint8_t>(c.begin(), c.begin() + 9), 1, true, 0, 9), "");
    ASSERT_EQ(run(std::vector<std::uint8_t>(c.begin() + 9, c.end()), 1, false, 8, 0), "");
    EXPECT_EQ(outInt(0), -8);
    EXPECT_EQ(NativeManager::pendingBytes(), 0u);
}

TEST_F(Dispatch, ResultsOfACompletedSplitCommandAreKept)
{
    ASSERT_EQ(run(BatchBuilder().create(kThing, id(1)), 1), "");
    BatchBuilder call;
    call.call(kThing, id(1), 0).i32(7);
    const std::vector<std::uint8_t>& c = call.bytes();
    ASSERT_EQ(run(std::vector<std::uint8_t>(c.begin(), c.begin() + 6), 1, true, 0, 6), "");
    std::vector<std::uint8_t> rest(c.begin() + 6, c.end());
    BatchBuilder more;
    more.call(kThing, id(1), 0).i32(8);
    rest.insert(rest.end(), more.bytes().begin(), more.bytes().end());
    // Count 2 includes the completed split call. Its head is the 17 - 6 = 11 bytes still missing,
    // followed by a whole call.
    ASSERT_EQ(run(rest, 2, false, static_cast<int>(c.size() - 6), 0), "");
    EXPECT_EQ(outInt(0), 14);  // the split call's result
    EXPECT_EQ(outInt(4), 16);  // then the batch's own
}

TEST_F(Dispatch, StringsNullEmptyAndSurrogates)
{
    ASSERT_EQ(run(BatchBuilder().create(kThing, id(1)), 1), "");
    // A lone u32 of 0 where the string goes reads as no string at all, so d_name holds no value.
    ASSERT_EQ(run(BatchBuilder().update(id(1)).f64s({0, 0, 0, 1, 1, 1}).u32(0), 1), "");
    EXPECT_FALSE(thing(1)->d_name.has_value());
    // U+1F525 as a pair, then an unpaired low surrogate.
    ASSERT_EQ(run(BatchBuilder().update(id(1)).f64s({0, 0, 0, 1, 1, 1}).utf16(u"\U0001F525x"), 1), "");
    // The surrogate pair becomes one four-byte UTF-8 sequence, followed by the plain 'x'.
    EXPECT_EQ(*thing(1)->d_name, "\xF0\x9F\x94\xA5x");
    std::u16string lone(1, char16_t(0xDC00));
    ASSERT_EQ(run(BatchBuilder().update(id(1)).f64s({0, 0, 0, 1, 1, 1}).utf16(lone), 1), "");
    // An unpaired low surrogate becomes U+FFFD, the replacement character.
    EXPECT_EQ(*thing(1)->d_name, "\xEF\xBF\xBD");
}

TEST_F(Dispatch, UnknownOpcodeIsSkipped)
{
    BatchBuilder b;
    // Byte 9 is no opcode that dispatch knows. It still counts as one of the 2 commands, and the
    // create after it runs.
    b.byte(9).create(kPlain, id(1));
    ASSERT_EQ(run(b, 2), "");
    EXPECT_NE(NativeManager::lookupObject(id(1)), nullptr);
}

TEST_F(Dispatch, DeleteGivesUpTheJavaReference)
{
    // Deleting drops only the reference held by the identifier table. The extra ref() keeps the
    // counted TestThing alive until unref, while the uncounted TestPlain goes at once. Deleting
    // id(3), which never existed, is not an error.
    ASSERT_EQ(run(BatchBuilder().create(kThing, id(1)).create(kPlain, id(2)), 2), "");
    TestThing* t = thing(1);
    t->ref();  // another holder
    int thingsBefore = TestThing::s_live, plainsBefore = TestPlain::s_live;
    ASSERT_EQ(run(BatchBuilder().del(id(1)).del(id(2)).del(id(3)), 3), "");
    EXPECT_EQ(NativeManager::lookupObject(id(1)), nullptr);
    // Once deleted, the object no longer maps back to any identifier; 0 means none.
    EXPECT_EQ(NativeManager::lookupId(t), 0u);
    EXPECT_EQ(TestThing::s_live, thingsBefore);  // still held
    EXPECT_EQ(TestPlain::s_live, plainsBefore - 1);
    t->unref();
    EXPECT_EQ(TestThing::s_live, thingsBefore - 1);
}

TEST_F(Dispatch, RepeatedCallsNeverReachADeletedObject)
{
    // The same call three times makes the fast path take over; then the object
    // goes, and the same call must find it gone, in the same batch or later.
    BatchBuilder b;
    b.create(kThing, id(1));
    for (int i = 0; i < 3; ++i) b.call(kThing, id(1), 1);
    b.del(id(1));
    b.call(kThing, id(1), 1);
    std::string error = run(b, 6);
    // Command 6 is the call after the delete. The error names its position and reports the object
    // missing, even after the same call has run three times.
    EXPECT_NE(error.find("command 6 of 6"), std::string::npos) << error;
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;

    // A new object under the old identifier is the one called.
    ASSERT_EQ(run(BatchBuilder().create(kPlain, id(1)), 1), "");
    // id(1) now names a TestPlain, so nameLength's cast fails, and its CommandError text reaches
    // the error.
    error = run(BatchBuilder().call(kThing, id(1), 1), 1);
    EXPECT_NE(error.find("not a test.Thing"), std::string::npos) << error;
    ASSERT_EQ(run(BatchBuilder().create(kThing, id(2)).call(kThing, id(2), 0).i32(5), 2), "");
    EXPECT_EQ(outInt(0), 10);
}

TEST_F(Dispatch, StaticCall)
{
    // Method 0 of the abstract class's static table is answer, which writes 42; a static call
    // names no object.
    ASSERT_EQ(run(BatchBuilder().callStatic(kAbstract, 0), 1), "");
    EXPECT_EQ(outInt(0), 42);
}

// Each malformed batch starts with good creates of objects 1 (test.Thing) and
// 4 (test.Plain), carries the bad command third, and ends with a good create
// of object 3 that must not run.
TEST_F(Dispatch, MalformedCommandsStopTheBatchAndNameTheCommand)
{
    struct Case {
        const char* name;
        BatchBuilder bad;
        std::vector<std::string> expected;
    };
    // Made anew for each case, after the identifiers have moved on.
    auto makeCases = [&] {
        auto thingId = [&](std::uint32_t n) { return std::to_string(id(n)); };
        std::vector<Case> cases;
        auto add = [&cases](const char* name, BatchBuilder bad, std::vector<std::string> expected) {
            cases.push_back({name, std::move(bad), std::move(expected)});
        };
        // Key 999 was never bound, so the create cannot name a class at all.
        add("unbound key", BatchBuilder().create(999, id(2)),
            {"opcode 0 create", "class key 999 (unbound)", "object " + thingId(2), "not bound"});
        // Key 106 is bound, but no class was registered under its name.
        add("key of unknown name", BatchBuilder().create(kUnknownName, id(2)),
            {"class key 106 (no registered class)", "not bound"});
        add("abstract class", BatchBuilder().create(kAbstract, id(2)), {"class test.Abstract", "abstract"});
        // Identifier 0 is reserved for no object, so no object can be created under it.
        add("identifier 0", BatchBuilder().create(kPlain, 0), {"object 0", "stands for no object"});
        // id(1) already holds the test.Thing that the first command of this batch made.
        add("live identifier", BatchBuilder().create(kPlain, id(1)),
            {"object " + thingId(1) + " already exists (class test.Thing)"});
        // An update carries no class key, so the error cannot name a class for an object that was
        // never made.
        add("update dead", BatchBuilder().update(id(7)).f64s({0, 0, 0, 1, 1, 1}).u32(0),
            {"opcode 2 update", "class unknown", "object " + thingId(7) + " does not exist"});
        add("call dead", BatchBuilder().call(kThing, id(7), 0).i32(1),
            {"opcode 3 call", "class test.Thing", "does not exist"});
        // test.Thing has three instance methods, indices 0 to 2, so index 3 is out of range.
        add("method beyond", BatchBuilder().call(kThing, id(1), 3),
            {"method index 3 is beyond the 3 instance methods of class test.Thing"});
        // The abstract class has one static method and no instance methods, as the next case
        // shows.
        add("static beyond", BatchBuilder().callStatic(kAbstract, 1),
            {"opcode 4 call static", "no object", "beyond the 1 static methods"});
        add("instance on static-only", BatchBuilder().call(kAbstract, id(1), 0), {"beyond the 0 instance methods"});
        // id(4) is the TestPlain, which is no Object3D, so the Object3D method refuses it.
        add("wrong class", BatchBuilder().call(kObject3D, id(4), 0).u32(0),
            {"class morvane.scene3d.nativebuffered.Object3D", "object " + thingId(4), "is not an Object3D"});
        // Only three of the six doubles are given. The record runs out even with the bytes of the
        // following create read as part of it.
        add("record truncated", BatchBuilder().update(id(1)).f64s({1, 2, 3}),
            {"opcode 2 update", "class test.Thing", "runs past the end of the batch"});
        // The string header claims far more code units than the batch holds.
        add("string past end", BatchBuilder().update(id(1)).f64s({0, 0, 0, 1, 1, 1}).u32(0x7FFFFFFF),
            {"runs past the end"});

        return cases;
    };

    // The cases are rebuilt on each pass because SetUp has moved the identifiers. The loop stops
    // once i reaches the number of cases.
    for (std::size_t i = 0;; ++i) {
        SetUp();  // fresh identifiers
        std::vector<Case> cases = makeCases();
        if (i == cases.size()) break;
        Case& c = cases[i];
        SCOPED_TRACE(c.name);
        BatchBuilder batch;
        batch.create(kThing, id(1)).create(kPlain, id(4));
        std::vector<std::uint8_t> in = batch.bytes();
        in.insert(in.end(), c.bad.bytes().begin(), c.bad.bytes().end());
        BatchBuilder after;
        after.create(kPlain, id(3));
        in.insert(in.end(), after.bytes().begin(), after.bytes().end());

        int thingsBefore = TestThing::s_live;
        std::string error = run(in, 4);
        ASSERT_NE(error, "");
        // Commands are numbered from 1; the bad command is the third of four.
        EXPECT_NE(error.find("dispatch: command 3 of 4 ("), std::string::npos) << error;
        for (const std::string& e : c.expected)
            EXPECT_NE(error.find(e), std::string::npos) << error << "\nmissing: " << e;
        // The commands before the bad one stay done, the one after never runs, only object 1 adds
        // a TestThing, and no half command is left pending.
        EXPECT_NE(thing(1), nullptr) << "a command before the bad one was undone";
        EXPECT_EQ(NativeManager::lookupObject(id(3)), nullptr) << "a command after the bad one ran";
        EXPECT_EQ(TestThing::s_live, thingsBefore + 1);
        EXPECT_EQ(NativeManager::pendingBytes(), 0u);
        // The bridge stays usable.
        ASSERT_EQ(run(BatchBuilder().call(kThing, id(1), 0).i32(3), 1), "");
        // echo gives 3 * 2; the bridge still works after the error.
        EXPECT_EQ(outInt(0), 6);
    }
}

TEST_F(Dispatch, RefusedCreateOfLiveIdentifierKeepsTheFirstObject)
{
    ASSERT_EQ(run(BatchBuilder().create(kThing, id(1)), 1), "");
    INativeObject* first = NativeManager::lookupObject(id(1));
    int live = TestThing::s_live;
    // The second create is refused before any object is built: s_live does not change, and the
    // identifier still maps both ways to the first object.
    EXPECT_NE(run(BatchBuilder().create(kThing, id(1)), 1), "");
    EXPECT_EQ(TestThing::s_live, live);
    EXPECT_EQ(NativeManager::lookupObject(id(1)), first);
    EXPECT_EQ(NativeManager::lookupId(first), id(1));
}

TEST_F(Dispatch, BadBatchArgumentsAndSplitErrors)
{
    BatchBuilder b;
    b.create(kPlain, id(1));
    // A negative count, head or tail is refused outright.
    EXPECT_NE(run(b.bytes(), -1), "");
    EXPECT_NE(run(b.bytes(), 1, false, -2, 0), "");
    EXPECT_NE(run(b.bytes(), 1, false, 0, -1), "");
    // A head of 100 is longer than the 9-byte batch and also claims bytes when nothing is pending;
    // only the first fault is checked here.
    EXPECT_NE(run(b.bytes(), 1, false, 100, 0).find("exceeds the command buffer"), std::string::npos);
    // A head that continues a split command while none is pending.
    EXPECT_NE(run(b.bytes(), 2, false, 3, 0).find("none is pending"), std::string::npos);
    // No batch above ran its create.
    EXPECT_EQ(NativeManager::lookupObject(id(1)), nullptr);

    // A header cut short by the end of the batch.
    std::string cut = run(BatchBuilder().byte(3).u32(kThing).bytes(), 1);
    EXPECT_NE(cut.find("(opcode 3 call, class test.Thing): the command runs past the end"), std::string::npos) << cut;

    // A tail longer than what is left, and an error while a split command is pending.
    EXPECT_NE(run(b.bytes(), 2, true, 0, 50).find("tailLength 50"), std::string::npos);
    // The error drops the tail, so nothing stays pending.
    EXPECT_EQ(NativeManager::pendingBytes(), 0u);
    EXPECT_NE(NativeManager::lookupObject(id(1)), nullptr);  // the whole command before the tail ran
    // Two bytes, opcode 3 and 0xFF, start a call and are held as pending.
    ASSERT_EQ(run(std::vector<std::uint8_t>{3, 0xFF}, 1, true, 0, 2), "");
    EXPECT_EQ(NativeManager::pendingBytes(), 2u);
    // Completes as a call with class key 0x??????FF: unbound, so the split command fails.
    std::vector<std::uint8_t> restOfCall(11, 0);
    std::string error = run(restOfCall, 1, false, 11, 0);
    // A failing split command is reported with its own label, and the pending bytes are cleared.
    EXPECT_NE(error.find("command 1 of 1 (the split command completed by this batch)"), std::string::npos) << error;
    EXPECT_EQ(NativeManager::pendingBytes(), 0u);
    // Nothing is pending now, so the next batch must not continue anything.
    ASSERT_EQ(run(BatchBuilder().create(kPlain, id(2)), 1), "");
}

TEST_F(Dispatch, SplitCommandWithoutItsFirstBytesIsRefused)
{
    // lastIsPartial with a tail of 0 bytes would lose the split command.
    struct Case {
        const char* name;
        int count;
    };
    const Case cases[] = {{"the only command", 1}, {"after a whole command", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchBuilder b;
        b.create(kPlain, id(1));
        // partial set with a tail of 0 claims a split command but gives none of its bytes.
        const std::string error = run(b.bytes(), c.count, true, 0, 0);
        EXPECT_NE(error.find("tailLength of 0"), std::string::npos) << error;
        EXPECT_EQ(NativeManager::lookupObject(id(1)), nullptr);  // refused before anything ran
        EXPECT_EQ(NativeManager::pendingBytes(), 0u);
    }

    // A batch that holds only the middle of the pending command has no tail.
    BatchBuilder call;
    call.call(kThing, id(2), 0).i32(21);
    const std::vector<std::uint8_t>& c = call.bytes();
    ASSERT_EQ(run(BatchBuilder().create(kThing, id(2)), 1), "");
    ASSERT_EQ(run(std::vector<std::uint8_t>(c.begin(), c.begin() + 4), 1, true, 0, 4), "");
    // A batch that is all head may end with partial set and tail 0; it only adds its 6 bytes to
    // the pending 4.
    ASSERT_EQ(run(std::vector<std::uint8_t>(c.begin() + 4, c.begin() + 10), 1, true, 6, 0), "");
    // Completes 4 + 6 + 7 = 17 bytes; echo writes 21 * 2.
    ASSERT_EQ(run(std::vector<std::uint8_t>(c.begin() + 10, c.end()), 1, false, 7, 0), "");
    EXPECT_EQ(outInt(0), 42);
}

TEST_F(Dispatch, ResultBufferOverflowIsRefused)
{
    d_outSize = 6;
    ASSERT_EQ(run(BatchBuilder().create(kThing, id(1)), 1), "");
    BatchBuilder b;
    // Six bytes hold echo's first result, 1 * 2 = 2, but not a second 4-byte int.
    b.call(kThing, id(1), 0).i32(1).call(kThing, id(1), 0).i32(2);
    std::string error = run(b, 2);
    EXPECT_NE(error.find("command 2 of 2"), std::string::npos) << error;
    EXPECT_NE(error.find("result buffer is full"), std::string::npos) << error;
    // The result written before the refusal stays in place.
    EXPECT_EQ(outInt(0), 2);
}

TEST_F(Dispatch, BoundsCalculatorMethods)
{
    ASSERT_EQ(run(BatchBuilder().create(kCalc, id(1)), 1), "");
    // Methods 0 and 1 each write three doubles, at 0 and at 24. A fresh calculator reports DBL_MAX
    // for each of the first three and -DBL_MAX for each of the last three.
    ASSERT_EQ(run(BatchBuilder().call(kCalc, id(1), 0).call(kCalc, id(1), 1), 2), "");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(outDouble(8 * i), DBL_MAX);
        EXPECT_EQ(outDouble(24 + 8 * i), -DBL_MAX);
    }
    BatchBuilder b;
    // Method 3 takes three doubles and method 4 takes six. With the point (1, -2, 3) and both
    // corners of the inverted box, the minimum is (-1, -2, -1) and the maximum is (5, 5, 5).
    b.call(kCalc, id(1), 3).f64s({1, -2, 3});
    b.call(kCalc, id(1), 4).f64s({5, 5, 5, -1, -1, -1});  // inverted: both corners count
    b.call(kCalc, id(1), 0).call(kCalc, id(1), 1);
    ASSERT_EQ(run(b, 4), "");
    const double expected[] = {-1, -2, -1, 5, 5, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(outDouble(8 * i), expected[i]) << i;
    // After method 2, method 0 reports DBL_MAX again, as it did for a fresh calculator.
    ASSERT_EQ(run(BatchBuilder().call(kCalc, id(1), 2).call(kCalc, id(1), 0), 2), "");
    EXPECT_EQ(outDouble(0), DBL_MAX);
}

TEST_F(Dispatch, AddObjectsSkipsInvisibleAndUnresolvedReferences)
{
    BatchBuilder b;
    b.create(kCalc, id(1)).create(kThing, id(2)).create(kThing, id(3)).create(kPlain, id(4));
    b.update(id(2)).f64s({0, 0, 0, 1, 2, 3}).u32(0);
    b.update(id(3)).f64s({-9, -9, -9, 9, 9, 9}).u32(0);
    ASSERT_EQ(run(b, 6), "");
    // id(3)'s box is far larger, but hiding the object leaves it out, so only id(2)'s box (0, 0,
    // 0)-(1, 2, 3) reaches the calculator.
    thing(3)->setVisible(false);
    // 0, a dead identifier, a plain object and the calculator itself resolve to no Object3D.
    BatchBuilder q;
    q.call(kCalc, id(1), 5).ids({0, id(2), id(99), id(4), id(1), id(3)});
    q.call(kCalc, id(1), 0).call(kCalc, id(1), 1);
    ASSERT_EQ(run(q, 3), "");
    const double expected[] = {0, 0, 0, 1, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(outDouble(8 * i), expected[i]) << i;
}

TEST_F(Dispatch, Object3DAddBounds)
{
    BatchBuilder b;
    b.create(kCalc, id(1)).create(kThing, id(2)).update(id(2)).f64s({1, 1, 1, 2, 2, 2}).u32(0);
    // Object3D method 0 reads a calculator identifier and adds this object's box to it. Count 6
    // covers two creates, the update and three calls.
    b.call(kObject3D, id(2), 0).u32(id(1));
    b.call(kObject3D, id(2), 0).u32(0);  // no calculator: nothing happens
    b.call(kCalc, id(1), 1);
    ASSERT_EQ(run(b, 6), "");
    // Method 1's first double is the maximum x, 2, from the box (1, 1, 1)-(2, 2, 2).
    EXPECT_EQ(outDouble(0), 2);
}

TEST(Registry, RegisteredClassNames)
{
    // Every Java class the library mirrors: all 42 of them.
    const std::vector<std::string> expected = {
        "morvane.scene3d.nativebuffered.ARenderSurface",
        "morvane.scene3d.nativebuffered.AxesScene",
        "morvane.scene3d.nativebuffered.BoundsCalculator",
        "morvane.scene3d.nativebuffered.Camera",
        "morvane.scene3d.nativebuffered.ClearableBackground",
        "morvane.scene3d.nativebuffered.ConcreteRenderSurface",
        "morvane.scene3d.nativebuffered.GenericActor",
        "morvane.scene3d.nativebuffered.IRenderable",
        "morvane.scene3d.nativebuffered.Image",
        "morvane.scene3d.nativebuffered.ImageManager",
        "morvane.scene3d.nativebuffered.Object3D",
        "morvane.scene3d.nativebuffered.OrthoCamera",
        "morvane.scene3d.nativebuffered.PerspectiveCamera",
        "morvane.scene3d.nativebuffered.QuickSaveRestoreLayer",
        "morvane.scene3d.nativebuffered.RasterObj",
        "morvane.scene3d.nativebuffered.RenderBuffer",
        "morvane.scene3d.nativebuffered.RenderFile",
        "morvane.scene3d.nativebuffered.RenderWindow",
        "morvane.scene3d.nativebuffered.Scene",
        "morvane.scene3d.nativebuffered.SceneLayout",
        "morvane.scene3d.nativebuffered.TextRenderer",
        "morvane.scene3d.nativebuffered.Viewport",
        "morvane.scene3d.nativebuffered.VirtualRenderSurface",
        "morvane.scene3d.nativebuffered.theSceneLayout",
        "vestra.mv.ConfigureBGImageDlg.ImageEditor.PointTool",
        "vestra.mv.ConfigureBGImageDlg.ImageEditor.ToolDisplay",
        "vestra.mv.CursorTool",
        "vestra.mv.ModelScene",
        "vestra.mv.Object3DPicker",
        "vestra.mv.Origin",
        "vestra.mv.SnapToGrid",
        "vestra.mv.ToolLayer",
        "vestra.mv.VestraDrawProps",
        "vestra.mv.displays.BufferModelImageDisplay",
        "vestra.mv.displays.FDSObjRastDisplay",
        "vestra.mv.displays.FileModelImageDisplay",
        "vestra.mv.displays.FloorDisplay",
        "vestra.mv.displays.GeomDisplay",
        "vestra.mv.displays.GridDisplay",
        "vestra.mv.displays.ModelImageDisplay",
        "vestra.mv.displays.PointDisplay",
        "vestra.mv.displays.SurfaceDisplay",
    };
    std::vector<std::string> names;
    // rfind at position 0 tests for the "test." prefix, dropping the classes that only the test
    // program registers.
    for (const std::string& n : NativeManager::registeredClassNames())
        if (n.rfind("test.", 0) != 0) names.push_back(n);
    // Vectors compare element by element, so the names must come back in exactly this order.
    EXPECT_EQ(names, expected);
}

}  // namespace
