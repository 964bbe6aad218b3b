// The fuzzing table against the library: it names every class the registry
// holds, and what the generator writes as valid (records and calls of every
// concrete class, referring to live objects of other classes) is accepted,
// so the soak and the fuzzers' valid batches are what a correct Java client
// sends.
#include "CommandGenerator.h"

#include "bridge/NativeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace fuzzing;

namespace {

TEST(ClassTable, NamesEveryRegisteredClassOnce)
{
    std::vector<std::string> names;
    for (const ClassLayout& c : classTable()) names.push_back(c.name);
    std::vector<std::string> registered = NativeManager::registeredClassNames();
    std::sort(names.begin(), names.end());
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(names, registered);
}

TEST(ClassTable, ValidRecordsAndCallsAreAccepted)
{
    CommandGenerator::registerKeys();
    const auto& table = classTable();
    StringPalette strings;  // no names: every string is none
    Choices choices(20261213);
    CommandGenerator generator(choices, true, strings);

    // One standing object of every concrete class, with a valid record, for
    // references to land on.
    std::vector<std::size_t> concrete;
    std::uint32_t next = 1;
    std::vector<std::uint8_t> out(4096);
    std::string error;
    for (std::size_t c = 0; c < table.size(); ++c) {
        generator.reset();
        generator.create(c, next);
        if (NativeManager::dispatch(generator.batch().data(), generator.batch().size(), out.data(), out.size(), 1,
                                    false, 0, 0, &error)) {
            concrete.push_back(c);
            ++next;
        }
    }
    ASSERT_GE(concrete.size(), 30u);
    generator.syncLive();
    for (std::uint32_t n = 1; n < next; ++n) {
        generator.reset();
        generator.update(n, CommandGenerator::classOf(n));
        ASSERT_TRUE(NativeManager::dispatch(generator.batch().data(), generator.batch().size(), out.data(), out.size(),
                                            1, false, 0, 0, &error))
            << table[static_cast<std::size_t>(CommandGenerator::classOf(n))].name << ": " << error;
    }

    // Each class, many times over: a fresh object, a valid record, a valid
    // call of one of its own methods, the object deleted again.
    const std::uint32_t id = kMaxObjects;
    for (int round = 0; round < 60; ++round)
        for (std::size_t c : concrete) {
            generator.reset();
            generator.create(c, id);
            generator.update(id, static_cast<int>(c));
            if (!table[c].methods.empty())
                generator.call(id, c, choices.below(static_cast<std::uint32_t>(table[c].methods.size())));
            generator.remove(id);
            const bool ran = NativeManager::dispatch(generator.batch().data(), generator.batch().size(), out.data(),
                                                     out.size(), generator.count(), false, 0, 0, &error);
            ASSERT_TRUE(ran) << table[c].name << " (round " << round << "): " << error;
            ASSERT_EQ(NativeManager::lookupObject(id), nullptr) << table[c].name;
        }
    for (std::uint32_t n = 1; n < next; ++n) NativeManager::deleteObject(n);
}

}  // namespace
