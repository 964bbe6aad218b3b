/*
 * Keeps the registered classes by name and by numeric key, and the live objects by id and back,
 * and runs batches of commands from Java against them. dispatch walks a batch through a
 * TransferStream, sending each command to executeCommand, which reads its header and hands the
 * rest of the record to the object's update or a method from the class's tables. A command split
 * across batches is collected in PendingCommand: the next batch's head completes it and it runs
 * before that batch's own commands. One-entry memos sit in front of the key and object lookups and
 * are dropped whenever a table changes. Any failure becomes a CommandError or other exception that
 * dispatch catches and reports with the command's position.
 */
#include "bridge/NativeManager.h"

#include "util/HashTable.h"
#include "bridge/INativeAllocator.h"
#include "bridge/MethodTables.h"
#include "bridge/PendingCommand.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The tables are made on first use (static registration may run before any
// other initialiser of the library) and never destroyed.
HashTable<util_String, INativeHeader*>& classesByName()
{
    static auto* table = new HashTable<util_String, INativeHeader*>();
    return *table;
}

HashTable<std::uint32_t, INativeHeader*>& classesByKey()
{
    static auto* table = new HashTable<std::uint32_t, INativeHeader*>();
    return *table;
}

HashTable<std::uint32_t, INativeObject*>& objectsById()
{
    static auto* table = new HashTable<std::uint32_t, INativeObject*>();
    return *table;
}

HashTable<INativeObject*, std::uint32_t>& idsByObject()
{
    static auto* table = new HashTable<INativeObject*, std::uint32_t>();
    return *table;
}

// Reverse of classesByName, so that reports can name an object's class.
HashTable<const INativeHeader*, util_String>& namesByHeader()
{
    static auto* table = new HashTable<const INativeHeader*, util_String>();
    return *table;
}

// One-entry memos in front of classesByKey and objectsById: a batch usually
// addresses the same class and object many times in a row, and the tables'
// modulo hashing dominates the cost of a small command. Entries that leave a
// table are dropped from its memo.
struct KeyMemo {
    bool valid = false;
    std::uint32_t key = 0;
    INativeHeader* header = nullptr;
};
struct ObjectMemo {
    bool valid = false;
    std::uint32_t id = 0;
    INativeObject* object = nullptr;
};
// The last call's resolution: dispatch runs a stream of calls of one method
// on one object (points added to a calculator, say) without any lookup.
struct CallMemo {
    bool valid = false;
    std::uint32_t key = 0, id = 0, index = 0;
    InstanceMethod method = nullptr;
    INativeObject* object = nullptr;
};
KeyMemo g_keyMemo;
ObjectMemo g_objectMemo;
CallMemo g_callMemo;

// Every change to a table calls this, so no memo can return a header or object the tables no
// longer hold.
void forgetMemos()
{
    g_keyMemo.valid = false;
    g_objectMemo.valid = false;
    g_callMemo.valid = false;
}

INativeHeader** findKey(std::uint32_t key)
{
    // Returns the address of the memo's own copy; callers only read through it. The memo is filled
    // only on a hit, so a key that is not in the table is looked up again each time.
    if (g_keyMemo.valid && g_keyMemo.key == key) return &g_keyMemo.header;
    INativeHeader** header = classesByKey().find(key);
    // A key bound to a name that was not registered holds null, and the memo keeps that null too.
    if (header) g_keyMemo = KeyMemo{true, key, *header};
    return header;
}

// What a command is, as far as its header lies within the buffer. Built
// only to describe a command that failed, by reading its header again, so
// that the normal path pays nothing for error reports.
struct CommandContext {
    int opcode = -1;
    bool hasKey = false;
    std::uint32_t classKey = 0;
    bool hasId = false;
    std::uint32_t objectId = 0;
};

CommandContext parseContext(const std::uint8_t* p, const std::uint8_t* end)
{
    CommandContext c;
    // A null start means the failure came before any command had begun.
    if (!p || p >= end) return c;
    c.opcode = *p++;
    auto field = [&](std::uint32_t& v) {
        if (end - p < 4) return false;
        std::memcpy(&v, p, 4);
        p += 4;
        return true;
    };
    // A create or call reads its object id only when its class key fits: with 6 bytes after the
    // opcode, the key is read and the id is not.
    switch (c.opcode) {
    case NativeManager::Create:
    case NativeManager::Call:
        c.hasKey = field(c.classKey);
        c.hasId = c.hasKey && field(c.objectId);
        break;
    case NativeManager::Delete:
    case NativeManager::Update:
        c.hasId = field(c.objectId);
        break;
    case NativeManager::CallStatic:
        c.hasKey = field(c.classKey);
        break;
    default:
        break;
    }
    return c;
}

const char* opcodeName(int opcode)
{
    switch (opcode) {
    case NativeManager::Create:
        return "create";
    case NativeManager::Delete:
        return "delete";
    case NativeManager::Update:
        return "update";
    case NativeManager::Call:
        return "call";
    case NativeManager::CallStatic:
        return "call static";
    default:
        return "unknown";
    }
}

std::string describeClassKey(std::uint32_t key)
{
    INativeHeader** header = findKey(key);
    if (!header) return "class key " + std::to_string(key) + " (unbound)";
    const char* name = NativeManager::className(*header);
    if (!name) return "class key " + std::to_string(key) + " (no registered class)";
    return std::string("class ") + name;
}

std::string describeObjectClass(std::uint32_t id)
{
    INativeObject* object = NativeManager::lookupObject(id);
    if (!object) return "class unknown";
    const char* name = NativeManager::className(object->d_header);
    return std::string("class ") + (name ? name : "unknown");
}

std::string describeCommand(const CommandContext& c)
{
    if (c.opcode < 0) return "command header unread";
    std::string s = "opcode " + std::to_string(c.opcode) + " " + opcodeName(c.opcode);
    // With a class key the name comes from the key; otherwise it comes from the live object, if
    // the id still names one.
    if (c.hasKey)
        s += ", " + describeClassKey(c.classKey);
    else if (c.hasId)
        s += ", " + describeObjectClass(c.objectId);
    if (c.hasId)
        s += ", object " + std::to_string(c.objectId);
    else if (c.opcode == NativeManager::CallStatic)
        s += ", no object";
    return s;
}

INativeHeader* requireClass(std::uint32_t key)
{
    INativeHeader** header = findKey(key);
    // A key bound to an unregistered name holds null and is refused like an unbound key.
    if (!header || !*header)
        throw CommandError("class key " + std::to_string(key) + " is not bound to a registered class");
    return *header;
}

INativeObject* requireObject(std::uint32_t id)
{
    INativeObject* object = NativeManager::lookupObject(id);
    if (!object) throw CommandError("object " + std::to_string(id) + " does not exist");
    return object;
}

std::string classNameOf(const INativeHeader* header)
{
    const char* name = NativeManager::className(header);
    return name ? name : "unknown";
}

void runCommand(TransferStream& stream)
{
    NativeManager::executeCommand(stream, stream.readByte());
}

}  // namespace

void NativeManager::registerClass(const char* name, INativeHeader* header)
{
    classesByName().insert(util_String(name), header);
    namesByHeader().insert(header, util_String(name));
}

// An unknown name still binds the key, to null, so the error comes only when a command uses it.
// The memos are dropped because the key memo may hold this key's earlier header.
void NativeManager::registerClassKey(std::uint32_t key, const char* name)
{
    INativeHeader** header = classesByName().find(name ? name : "");
    forgetMemos();
    classesByKey().insert(key, header ? *header : nullptr);
}

INativeObject* NativeManager::createObject(std::uint32_t classKey, std::uint32_t id)
{
    // All checks come before allocation, so a refused create leaves the tables and memos as they
    // were.
    INativeHeader* header = requireClass(classKey);
    INativeAllocator* allocator = header->allocator();
    if (!allocator) throw CommandError("class " + classNameOf(header) + " is abstract and cannot be created");
    if (id == 0) throw CommandError("object identifier 0 stands for no object and cannot be created");
    if (INativeObject* live = lookupObject(id))
        throw CommandError("object " + std::to_string(id) + " already exists (class " + classNameOf(live->d_header) +
                           ")");

    INativeObject* object = allocator->create(id);
    object->d_header = header;
    // If the second insert throws, the first is undone and the object deleted, so both tables
    // always hold the same pairs.
    forgetMemos();
    try {
        objectsById().insert(id, object);
        idsByObject().insert(object, id);
    } catch (...) {
        objectsById().erase(id);
        delete object;
        throw;
    }
    return object;
}

INativeObject* NativeManager::lookupObject(std::uint32_t id)
{
    // The memo holds only ids that were found, and deletes and creates drop it, so its object is
    // still live.
    if (g_objectMemo.valid && g_objectMemo.id == id) return g_objectMemo.object;
    INativeObject** object = objectsById().find(id);
    if (!object) return nullptr;
    g_objectMemo = ObjectMemo{true, id, *object};
    return *object;
}

std::uint32_t NativeManager::lookupId(INativeObject* object)
{
    // 0 for an unknown object; createObject refuses id 0, so 0 never names a created object.
    std::uint32_t* id = idsByObject().find(object);
    return id ? *id : 0;
}

void NativeManager::deleteObject(std::uint32_t id)
{
    INativeObject* object = lookupObject(id);
    // An unknown id is ignored, so deleting twice does nothing.
    if (!object) return;
    forgetMemos();
    objectsById().erase(id);
    idsByObject().erase(object);
    // Objects made natively have no header and are deleted directly; the others go through their
    // class's allocator.
    if (object->d_header)
        object->d_header->allocator()->destroy(object);
    else
        delete object;
}

void NativeManager::updateObject(std::uint32_t id, TransferStream& stream)
{
    requireObject(id)->update(stream);
}

void NativeManager::callMethod(std::uint32_t classKey, std::uint32_t id, std::uint32_t index, TransferStream& stream)
{
    INativeHeader* header = requireClass(classKey);
    const MethodTables* tables = header->methodTables();
    // With no tables the count is 0 and the check is already true, so d_instanceMethods is never
    // read. The index is checked before the object, so a bad index is reported even when the
    // object is missing too.
    std::size_t count = tables ? tables->d_instanceCount : 0;
    if (index >= count || !tables->d_instanceMethods[index])
        throw CommandError("method index " + std::to_string(index) + " is beyond the " + std::to_string(count) +
                           " instance methods of class " + classNameOf(header));
    INativeObject* object = requireObject(id);
    // Recorded before the call so that dispatch can run the same call again without lookups; a
    // create or delete drops it.
    g_callMemo = CallMemo{true, classKey, id, index, tables->d_instanceMethods[index], object};
    g_callMemo.method(object, stream);
}

void NativeManager::callStatic(std::uint32_t classKey, std::uint32_t index, TransferStream& stream)
{
    INativeHeader* header = requireClass(classKey);
    const MethodTables* tables = header->methodTables();
    std::size_t count = tables ? tables->d_staticCount : 0;
    if (index >= count || !tables->d_staticMethods[index])
        throw CommandError("static method index " + std::to_string(index) + " is beyond the " + std::to_string(count) +
                           " static methods of class " + classNameOf(header));
    // Static calls are not memoised; each one resolves its key.
    tables->d_staticMethods[index](stream);
}

// Reads only the fixed header of each record; the object's update or the method then reads the
// rest from the same stream.
void NativeManager::executeCommand(TransferStream& stream, std::uint8_t opcode)
{
    switch (opcode) {
    case Create: {
        std::uint32_t key = stream.readUInt();
        std::uint32_t id = stream.readUInt();
        createObject(key, id);
        break;
    }
    case Delete: {
        std::uint32_t id = stream.readUInt();
        deleteObject(id);
        break;
    }
    case Update: {
        std::uint32_t id = stream.readUInt();
        updateObject(id, stream);
        break;
    }
    case Call: {
        std::uint32_t header[3];  // class key, object, method index
        // Three 4-byte fields: with the opcode, the 13 bytes the fast path in dispatch skips.
        stream.readUInts(header, 3);
        callMethod(header[0], header[1], header[2], stream);
        break;
    }
    case CallStatic: {
        std::uint32_t key = stream.readUInt();
        std::uint32_t index = stream.readUInt();
        callStatic(key, index, stream);
        break;
    }
    default:
        // Unknown opcodes are skipped; the next command starts at the next byte.
        break;
    }
}

// Runs commandCount commands from `in`, writing results to `out`; on failure it stops at that
// command, clears any pending command and fills `error`. headLength bytes at the front finish the
// pending split command; with lastIsPartial the final command is not run but its tailLength bytes
// are kept for the next batch.
bool NativeManager::dispatch(const std::uint8_t* in, std::size_t inCapacity, std::uint8_t* out, std::size_t outCapacity,
                             std::int32_t commandCount, bool lastIsPartial, std::int32_t headLength,
                             std::int32_t tailLength, std::string* error)
{
    // The pending command outlives this call; every failure clears it, so the next batch cannot be
    // joined to a broken one.
    PendingCommand& pending = PendingCommand::instance();
    auto fail = [&](const std::string& message) {
        pending.clear();
        if (error) *error = message;
        return false;
    };

    if (commandCount < 0 || headLength < 0 || tailLength < 0)
        return fail("dispatch: negative batch argument (commandCount " + std::to_string(commandCount) +
                    ", headLength " + std::to_string(headLength) + ", tailLength " + std::to_string(tailLength) + ")");
    if (static_cast<std::size_t>(headLength) > inCapacity)
        return fail("dispatch: headLength " + std::to_string(headLength) + " exceeds the command buffer's " +
                    std::to_string(inCapacity) + " bytes");
    // Head bytes make sense only when a split command is waiting for them.
    if (pending.empty() && headLength > 0)
        return fail("dispatch: the batch continues a split command, but none is pending");
    // Only a batch that carries nothing but the middle of the pending command
    // may end in a split command without a tail.
    const bool onlyMiddle = !pending.empty() && commandCount == 1;
    // With a pending command and a count of 1, a partial batch may be pure middle bytes, given as
    // its head; any other partial batch must carry some tail bytes.
    if (lastIsPartial && tailLength == 0 && commandCount > 0 && !onlyMiddle)
        return fail("dispatch: lastIsPartial with a tailLength of 0: the batch holds no bytes of its split command");

    const int total = commandCount;
    int position = 0;  // 1-based index of the command being run, for reports
    const char* where = "";
    const std::uint8_t* commandStart = nullptr;  // its first byte, and the end of its buffer
    const std::uint8_t* commandEnd = nullptr;
    auto report = [&](const char* what) {
        return fail("dispatch: command " + std::to_string(position) + " of " + std::to_string(total) + where + " (" +
                    describeCommand(parseContext(commandStart, commandEnd)) + "): " + what);
    };
    try {
        if (!pending.empty()) {
            // The head bytes are appended first. A count of 1 with lastIsPartial means the command
            // still is not whole, and a count of 0 runs nothing, so both return with the command
            // still pending.
            pending.append(in, static_cast<std::size_t>(headLength));
            if (commandCount == 1 && lastIsPartial) return true;
            if (commandCount == 0) return true;
            position = 1;
            where = " (the split command completed by this batch)";
            // The completed command writes its results from the start of
            // `out`; the batch's own commands write after them, so that no
            // result is lost and all come in command order.
            TransferStream stream(pending.data(), pending.size(), out, outCapacity, &NativeManager::lookupObject);
            commandStart = stream.d_in;
            commandEnd = stream.d_inEnd;
            runCommand(stream);
            // The batch's own commands then write after the completed command's results.
            out += stream.bytesWritten();
            outCapacity -= stream.bytesWritten();
            pending.clear();
            in += headLength;
            inCapacity -= static_cast<std::size_t>(headLength);
            --commandCount;
            where = "";
        }
        if (commandCount == 0) return true;

        TransferStream stream(in, inCapacity, out, outCapacity, &NativeManager::lookupObject);
        commandEnd = stream.d_inEnd;
        // A partial last command is not run; only its tail is kept.
        const int whole = lastIsPartial ? commandCount - 1 : commandCount;
        // position stays 1-based over the whole batch: with 5 commands, one of them completing a
        // split command, the loop starts at command 2.
        const int first = total - commandCount + 1;
        for (int i = 0; i < whole; ++i) {
            position = first + i;
            commandStart = stream.d_in;
            // The common case first: the same call as the last one (a stream of
            // points for one object, say), resolved without the lookups.
            if (g_callMemo.valid && stream.bytesLeft() >= 13 && *stream.d_in == Call) {
                std::uint32_t header[3];
                std::memcpy(header, stream.d_in + 1, sizeof header);
                if (header[0] == g_callMemo.key && header[1] == g_callMemo.id && header[2] == g_callMemo.index) {
                    stream.d_in += 13;
                    g_callMemo.method(g_callMemo.object, stream);
                    continue;
                }
            }
            runCommand(stream);
        }
        if (lastIsPartial) {
            position = total;
            commandStart = stream.d_in;
            where = " (the split command begun by this batch)";
            // The kept tail must lie inside what the batch has left.
            if (static_cast<std::size_t>(tailLength) > stream.bytesLeft())
                throw CommandError("tailLength " + std::to_string(tailLength) + " runs past the end of the batch (" +
                                   std::to_string(stream.bytesLeft()) + " bytes left)");
            pending.append(stream.d_in, static_cast<std::size_t>(tailLength));
        }
        return true;
    } catch (const CommandError& e) {
        // The failed command's header is read again from commandStart to name its opcode, class
        // and object.
        return report(e.what());
    } catch (const std::bad_alloc&) {
        return report("out of memory");
    } catch (const std::exception& e) {
        return report(e.what());
    }
}

INativeHeader* NativeManager::findClass(const char* name)
{
    // A null name is looked up as the empty string.
    INativeHeader** header = classesByName().find(name ? name : "");
    return header ? *header : nullptr;
}

INativeHeader* NativeManager::classForKey(std::uint32_t key)
{
    INativeHeader** header = findKey(key);
    return header ? *header : nullptr;
}

const char* NativeManager::className(const INativeHeader* header)
{
    if (!header) return nullptr;
    util_String* name = namesByHeader().find(header);
    return name ? name->c_str() : nullptr;
}

std::vector<std::string> NativeManager::registeredClassNames()
{
    std::vector<std::string> names;
    classesByName().forEach([&](const util_String& name, INativeHeader*) { names.emplace_back(name.c_str()); });
    // Sorted, so the list is in name order whatever the table's layout.
    std::sort(names.begin(), names.end());
    return names;
}

std::uint64_t NativeManager::objectCount()
{
    // Counts live objects, each id once.
    return objectsById().size();
}

std::size_t NativeManager::pendingBytes()
{
    return PendingCommand::instance().size();
}

void NativeManager::dropPendingCommand()
{
    // The next batch then must not carry head bytes, or dispatch refuses it.
    PendingCommand::instance().clear();
}
