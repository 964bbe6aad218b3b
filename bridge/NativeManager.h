// NativeManager: the bridge between the Java side's command batches and the
// native objects.
//
// Process-wide state, each created on first use and never destroyed:
//   classesByName  util_String class name -> INativeHeader* (registerClass, at load)
//   classesByKey   u32 class key          -> INativeHeader* or null (registerClassKey)
//   objectsById    u32 object identifier  -> INativeObject*  (createObject)
//   idsByObject    INativeObject*         -> u32 identifier  (createObject)
// plus the pending split command. There is no lock here: the JNI exports
// take calls one at a time (CallGuard) and refuse the rest.
//
// Commands: an opcode byte, a header of u32 fields, then arguments:
//   0 create   key, id          1 delete  id
//   2 update   id, record       3 call    key, id, method, arguments
//   4 static   key, method, arguments     other opcodes: ignored
// A command that cannot be carried out raises CommandError; dispatch stops the
// batch there and reports it.
#pragma once

#include "bridge/INativeHeader.h"
#include "bridge/INativeObject.h"
#include "bridge/TransferStream.h"

#include <cstdint>
#include <string>
#include <vector>

class NativeManager {
public:
    virtual ~NativeManager() = default;

    enum Opcode : std::uint8_t { Create = 0, Delete = 1, Update = 2, Call = 3, CallStatic = 4 };

    // Insert-or-assign of a class name; called by each class while the library loads.
    static void registerClass(const char* name, INativeHeader* header);
    // Binds a key to the class of that name, or to none when the name is unknown.
    static void registerClassKey(std::uint32_t key, const char* name);

    // Makes an object of the key's class under `id`. Raises CommandError for an
    // unbound key, an abstract class, identifier 0 or an identifier in use.
    static INativeObject* createObject(std::uint32_t classKey, std::uint32_t id);
    static INativeObject* lookupObject(std::uint32_t id);
    // The object's identifier, or 0.
    static std::uint32_t lookupId(INativeObject* object);
    // Forgets the identifier and gives up the Java side's reference; a dead
    // identifier is ignored.
    static void deleteObject(std::uint32_t id);
    static void updateObject(std::uint32_t id, TransferStream& stream);
    static void callMethod(std::uint32_t classKey, std::uint32_t id, std::uint32_t index, TransferStream& stream);
    static void callStatic(std::uint32_t classKey, std::uint32_t index, TransferStream& stream);
    // Reads the command header after `opcode` and carries the command out.
    static void executeCommand(TransferStream& stream, std::uint8_t opcode);

    // Runs one batch. `in`/`out` are the two buffers with their capacities.
    // Returns false with a message naming the failed command when the batch
    // was stopped; commands before it stay done and nothing is left pending.
    // A batch whose last command is split must carry its first bytes
    // (tailLength > 0), unless all it carries is the middle of the pending one.
    static bool dispatch(const std::uint8_t* in, std::size_t inCapacity, std::uint8_t* out, std::size_t outCapacity,
                         std::int32_t commandCount, bool lastIsPartial, std::int32_t headLength,
                         std::int32_t tailLength, std::string* error);

    // Introspection, for error reports and tests.
    static INativeHeader* findClass(const char* name);
    static INativeHeader* classForKey(std::uint32_t key);
    // The name a header was registered under, or null.
    static const char* className(const INativeHeader* header);
    static std::vector<std::string> registeredClassNames();
    static std::uint64_t objectCount();
    static std::size_t pendingBytes();
    // Forgets a split command: a batch refused before it reached dispatch
    // must not leave one behind for the next.
    static void dropPendingCommand();
};

// Registers a class while the library loads: a static object of this type
// next to the class's static header.
struct ClassRegistration {
    ClassRegistration(const char* name, INativeHeader* header) { NativeManager::registerClass(name, header); }
};
