// Draw properties: defaults, copying with its notices, the per-class
// `create`, and VestraDrawProps through the command stream.
#include "bridge/BatchBuilder.h"

#include "bridge/NativeManager.h"
#include "scene3d/prim/PrimTreeDrawProps.h"
#include "scene3d/prim/VestraDrawProps.h"
#include "scene3d/java/nbVestraDrawProps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the mask of each modified notice in order and ignores modifying notices.
struct CountingListener : IModifiedListener {
    void modifying(Modifiable*, std::int32_t) override {}
    void modified(Modifiable*, std::uint32_t mask) override { masks.push_back(mask); }
    std::vector<std::uint32_t> masks;
};

// textures, colors, useColors, useTexCoords, useNormals
std::vector<bool> baseFlags(const PrimTreeDrawProps& p)
{
    return {p.getTextures(), p.getColors(), p.getUseColors(), p.getUseTexCoords(), p.getUseNormals()};
}

// lighting, lightAtEye, wireframe, outlines
std::vector<bool> vestraFlags(const VestraDrawProps& p)
{
    return {p.getLighting(), p.getLightAtEye(), p.getWireframe(), p.getOutlines()};
}

TEST(DrawProps, DefaultsAndCreate)
{
    // Every base flag is on by default except useTexCoords.
    const std::vector<bool> baseDefaults = {true, true, true, false, true};
    PrimTreeDrawProps base;
    EXPECT_EQ(baseFlags(base), baseDefaults);

    VestraDrawProps vestra;
    // These are changed first to show that create does not copy them.
    vestra.setWireframe(true);
    vestra.setTextures(false);
    PrimTreeDrawProps* made = vestra.create();
    auto* madeVestra = dynamic_cast<VestraDrawProps*>(made);
    ASSERT_NE(madeVestra, nullptr) << "create makes an object of the same class";
    // The new object starts with one reference, owned by the caller, who releases it with unref.
    EXPECT_EQ(made->refCount(), 1);
    EXPECT_EQ(baseFlags(*made), baseDefaults) << "with defaults, not copies";
    // Vestra defaults are lighting on and the other three off.
    EXPECT_EQ(vestraFlags(*madeVestra), (std::vector<bool>{true, false, false, false}));
    made->unref();

    // On the base class, create gives a plain PrimTreeDrawProps.
    PrimTreeDrawProps* plain = base.create();
    EXPECT_EQ(dynamic_cast<VestraDrawProps*>(plain), nullptr);
    plain->unref();
}

TEST(DrawProps, SettersNotifyOnlyOnChange)
{
    VestraDrawProps p;
    CountingListener l;
    p.addListener(&l);
    // Both values equal the defaults, so neither setter sends a notice.
    p.setTextures(true);
    p.setLighting(true);
    EXPECT_TRUE(l.masks.empty());
    // Each real change sends one notice whose mask has every bit set.
    p.setUseTexCoords(true);
    p.setOutlines(true);
    EXPECT_EQ(l.masks, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}));
    EXPECT_TRUE(p.getUseTexCoords());
    EXPECT_TRUE(p.getOutlines());
}

TEST(DrawProps, CopyFromCopiesWhatBothClassesHave)
{
    VestraDrawProps source;
    source.setTextures(false);
    source.setUseNormals(false);
    source.setUseTexCoords(true);
    source.setLightAtEye(true);
    source.setWireframe(true);
    source.setLighting(false);

    struct Case {
        const char* name;
        const PrimTreeDrawProps* from;
        std::vector<bool> base, vestra;
        std::size_t notices;
    };
    PrimTreeDrawProps plainSource;
    plainSource.setColors(false);
    // From the Vestra source, all nine flags come across with two notices. From the plain source,
    // only colors (false) changes, the Vestra flags keep their defaults, and there is one notice.
    const Case cases[] = {
        {"from a VestraDrawProps", &source, {false, true, true, true, false}, {false, true, true, false}, 2},
        // From the base class only the five base flags come across.
        {"from a PrimTreeDrawProps", &plainSource, {true, false, true, false, true}, {true, false, false, false}, 1},
    };
    for (const Case& c : cases) {
        VestraDrawProps target;
        CountingListener l;
        target.addListener(&l);
        target.copyFrom(*c.from);
        EXPECT_EQ(baseFlags(target), c.base) << c.name;
        EXPECT_EQ(vestraFlags(target), c.vestra) << c.name;
        EXPECT_EQ(l.masks, std::vector<std::uint32_t>(c.notices, 0xFFFFFFFFu)) << c.name;
    }

    // The base class copies its five flags from either and notifies once.
    PrimTreeDrawProps target;
    CountingListener l;
    target.addListener(&l);
    // Given a Vestra source, the base class reads only its own five flags.
    target.copyFrom(source);
    EXPECT_EQ(baseFlags(target), (std::vector<bool>{false, true, true, true, false}));
    EXPECT_EQ(l.masks.size(), 1u);
}

// The class key is registered once for the suite. TearDown deletes the object at kId so the next
// test can create it under the same id.
class VestraDrawPropsCommands : public ::testing::Test {
protected:
    static constexpr std::uint32_t kKey = 611;
    static constexpr std::uint32_t kId = 6100;

    static void SetUpTestSuite() { NativeManager::registerClassKey(kKey, "vestra.mv.VestraDrawProps"); }
    void TearDown() override { NativeManager::deleteObject(kId); }

    std::string run(const BatchBuilder& b, int count)
    {
        // runBatch writes into a 64-byte output buffer and gives "" on success, as the assertions
        // compare.
        std::vector<std::uint8_t> out(64);
        return runBatch(b, count, out);
    }
    nbVestraDrawProps* object() const
    {
        return TransferStream::castObject<nbVestraDrawProps>(NativeManager::lookupObject(kId));
    }
};

TEST_F(VestraDrawPropsCommands, CreateAndUpdate)
{
    BatchBuilder create;
    // An object created through the stream starts with the Vestra defaults and carries kId as its
    // object id.
    create.create(kKey, kId);
    ASSERT_EQ(run(create, 1), "");
    nbVestraDrawProps* p = object();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->d_objectId, kId);
    EXPECT_EQ(vestraFlags(*p), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(p->getTextures());

    struct Case {
        std::uint8_t bytes[5];  // lighting, light at eye, wireframe, outlines, textures
    } cases[] = {{{0, 1, 1, 0, 0}}, {{1, 0, 0, 1, 1}}, {{0, 0, 1, 1, 0}}};
    for (const Case& c : cases) {
        CountingListener l;
        // A fresh listener for each case, removed at the end, so `masks` holds only this update's
        // notices.
        p->addListener(&l);
        BatchBuilder b;
        b.update(kId);
        for (std::uint8_t v : c.bytes) b.byte(v);
        ASSERT_EQ(run(b, 1), "");
        EXPECT_EQ(vestraFlags(*p),
                  (std::vector<bool>{c.bytes[0] != 0, c.bytes[1] != 0, c.bytes[2] != 0, c.bytes[3] != 0}));
        EXPECT_EQ(p->getTextures(), c.bytes[4] != 0);
        // Up to five flags can change in one record, yet only one notice is sent.
        EXPECT_EQ(l.masks, (std::vector<std::uint32_t>{0xFFFFFFFFu})) << "one notice after the whole record";
        p->removeListener(&l);
    }
}

TEST_F(VestraDrawPropsCommands, TruncatedRecordChangesNothing)
{
    BatchBuilder create;
    create.create(kKey, kId);
    ASSERT_EQ(run(create, 1), "");
    nbVestraDrawProps* p = object();
    ASSERT_NE(p, nullptr);
    // The stamp is kept to show later that nothing was marked as modified.
    const std::uint32_t stamp = p->stamp();

    // Four bytes would set every Vestra flag, but the textures byte is missing.
    BatchBuilder b;
    // Only four of the five bytes are given, so the run reports an error. Flags, textures and
    // stamp are all unchanged, which shows the record is read whole before any flag is set.
    b.update(kId).byte(0).byte(1).byte(1).byte(1);
    EXPECT_NE(run(b, 1), "");
    EXPECT_EQ(vestraFlags(*p), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(p->getTextures());
    EXPECT_EQ(p->stamp(), stamp);
}

TEST_F(VestraDrawPropsCommands, AHolderKeepsItAliveAfterDelete)
{
    BatchBuilder create;
    create.create(kKey, kId);
    ASSERT_EQ(run(create, 1), "");
    nbVestraDrawProps* p = object();
    // The extra reference keeps the object alive after deleteObject. Lookup then gives null while
    // the count drops to 1, and unref releases it.
    p->ref();  // as a primitive tree does with setDrawProps
    NativeManager::deleteObject(kId);
    EXPECT_EQ(NativeManager::lookupObject(kId), nullptr);
    EXPECT_EQ(p->refCount(), 1);
    p->unref();
}

}  // namespace
