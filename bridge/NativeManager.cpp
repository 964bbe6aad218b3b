#include "bridge/NativeManager.h"

#include "bridge/HashTable.h"
#include "bridge/INativeAllocator.h"
#include "bridge/MethodTables.h"
#include "bridge/PendingCommand.h"
#include "scene3d/RefObject.h"

#include <algorithm>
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

// What the command being executed is, as far as its header has been read;
// dispatch uses it to describe a command that failed.
struct CommandContext {
    int opcode = -1;
    bool hasKey = false;
    std::uint32_t classKey = 0;
    bool hasId = false;
    std::uint32_t objectId = 0;
};
CommandContext g_context;

const char* opcodeName(int opcode)
{
    switch (opcode) {
    case NativeManager::Create: return "create";
    case NativeManager::Delete: return "delete";
    case NativeManager::Update: return "update";
    case NativeManager::Call: return "call";
    case NativeManager::CallStatic: return "call static";
    default: return "unknown";
    }
}

std::string describeClassKey(std::uint32_t key)
{
    INativeHeader** header = classesByKey().find(key);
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
    if (c.hasKey) s += ", " + describeClassKey(c.classKey);
    else if (c.hasId) s += ", " + describeObjectClass(c.objectId);
    if (c.hasId) s += ", object " + std::to_string(c.objectId);
    else if (c.opcode == NativeManager::CallStatic) s += ", no object";
    return s;
}

INativeHeader* requireClass(std::uint32_t key)
{
    INativeHeader** header = classesByKey().find(key);
    if (!header || !*header) throw CommandError("class key " + std::to_string(key) + " is not bound to a registered class");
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

// Runs one command, recording its header in g_context as it is read.
void runCommand(TransferStream& stream)
{
    g_context = CommandContext();
    std::uint8_t opcode = stream.readByte();
    g_context.opcode = opcode;
    NativeManager::executeCommand(stream, opcode);
}

}  // namespace

void NativeManager::registerClass(const char* name, INativeHeader* header)
{
    classesByName().insert(util_String(name), header);
    namesByHeader().insert(header, util_String(name));
}

void NativeManager::registerClassKey(std::uint32_t key, const char* name)
{
    INativeHeader** header = classesByName().find(name ? name : "");
    classesByKey().insert(key, header ? *header : nullptr);
}

INativeObject* NativeManager::createObject(std::uint32_t classKey, std::uint32_t id)
{
    INativeHeader* header = requireClass(classKey);
    INativeAllocator* allocator = header->allocator();
    if (!allocator) throw CommandError("class " + classNameOf(header) + " is abstract and cannot be created");
    if (id == 0) throw CommandError("object identifier 0 stands for no object and cannot be created");
    if (INativeObject* live = lookupObject(id))
        throw CommandError("object " + std::to_string(id) + " already exists (class " + classNameOf(live->d_header) + ")");

    INativeObject* object = allocator->create(id);
    object->d_header = header;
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
    INativeObject** object = objectsById().find(id);
    return object ? *object : nullptr;
}

std::uint32_t NativeManager::lookupId(INativeObject* object)
{
    std::uint32_t* id = idsByObject().find(object);
    return id ? *id : 0;
}

void NativeManager::deleteObject(std::uint32_t id)
{
    INativeObject* object = lookupObject(id);
    if (!object) return;
    objectsById().erase(id);
    idsByObject().erase(object);
    if (RefObject* counted = dynamic_cast<RefObject*>(object)) counted->unref();
    else delete object;
}

void NativeManager::updateObject(std::uint32_t id, TransferStream& stream)
{
    requireObject(id)->update(stream);
}

void NativeManager::callMethod(std::uint32_t classKey, std::uint32_t id, std::uint32_t index, TransferStream& stream)
{
    INativeHeader* header = requireClass(classKey);
    const MethodTables* tables = header->methodTables();
    std::size_t count = tables ? tables->d_instanceCount : 0;
    if (index >= count || !tables->d_instanceMethods[index])
        throw CommandError("method index " + std::to_string(index) + " is beyond the " + std::to_string(count) +
                           " instance methods of class " + classNameOf(header));
    tables->d_instanceMethods[index](requireObject(id), stream);
}

void NativeManager::callStatic(std::uint32_t classKey, std::uint32_t index, TransferStream& stream)
{
    INativeHeader* header = requireClass(classKey);
    const MethodTables* tables = header->methodTables();
    std::size_t count = tables ? tables->d_staticCount : 0;
    if (index >= count || !tables->d_staticMethods[index])
        throw CommandError("static method index " + std::to_string(index) + " is beyond the " + std::to_string(count) +
                           " static methods of class " + classNameOf(header));
    tables->d_staticMethods[index](stream);
}

void NativeManager::executeCommand(TransferStream& stream, std::uint8_t opcode)
{
    switch (opcode) {
    case Create: {
        std::uint32_t key = stream.readUInt();
        g_context.hasKey = true;
        g_context.classKey = key;
        std::uint32_t id = stream.readUInt();
        g_context.hasId = true;
        g_context.objectId = id;
        createObject(key, id);
        break;
    }
    case Delete: {
        std::uint32_t id = stream.readUInt();
        g_context.hasId = true;
        g_context.objectId = id;
        deleteObject(id);
        break;
    }
    case Update: {
        std::uint32_t id = stream.readUInt();
        g_context.hasId = true;
        g_context.objectId = id;
        updateObject(id, stream);
        break;
    }
    case Call: {
        std::uint32_t key = stream.readUInt();
        g_context.hasKey = true;
        g_context.classKey = key;
        std::uint32_t id = stream.readUInt();
        g_context.hasId = true;
        g_context.objectId = id;
        std::uint32_t index = stream.readUInt();
        callMethod(key, id, index, stream);
        break;
    }
    case CallStatic: {
        std::uint32_t key = stream.readUInt();
        g_context.hasKey = true;
        g_context.classKey = key;
        std::uint32_t index = stream.readUInt();
        callStatic(key, index, stream);
        break;
    }
    default:
        // Unknown opcodes are skipped; the next command starts at the next byte.
        break;
    }
}

bool NativeManager::dispatch(const std::uint8_t* in, std::size_t inCapacity, std::uint8_t* out,
                             std::size_t outCapacity, std::int32_t commandCount, bool lastIsPartial,
                             std::int32_t headLength, std::int32_t tailLength, std::string* error)
{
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
    if (pending.empty() && headLength > 0)
        return fail("dispatch: the batch continues a split command, but none is pending");

    const int total = commandCount;
    int position = 0;  // 1-based index of the command being run, for reports
    const char* where = "";
    try {
        if (!pending.empty()) {
            pending.append(in, static_cast<std::size_t>(headLength));
            if (commandCount == 1 && lastIsPartial) return true;
            if (commandCount == 0) return true;
            position = 1;
            where = " (the split command completed by this batch)";
            // Results of the completed command are written from the start of
            // `out`; the batch's own commands write there again afterwards.
            TransferStream stream(pending.data(), pending.size(), out, outCapacity);
            runCommand(stream);
            pending.clear();
            in += headLength;
            inCapacity -= static_cast<std::size_t>(headLength);
            --commandCount;
            where = "";
        }
        if (commandCount == 0) return true;

        TransferStream stream(in, inCapacity, out, outCapacity);
        const int whole = lastIsPartial ? commandCount - 1 : commandCount;
        for (int i = 0; i < whole; ++i) {
            position = total - commandCount + i + 1;
            runCommand(stream);
        }
        if (lastIsPartial) {
            position = total;
            g_context = CommandContext();
            where = " (the split command begun by this batch)";
            if (static_cast<std::size_t>(tailLength) > stream.bytesLeft())
                throw CommandError("tailLength " + std::to_string(tailLength) + " runs past the end of the batch (" +
                                   std::to_string(stream.bytesLeft()) + " bytes left)");
            pending.append(stream.d_in, static_cast<std::size_t>(tailLength));
        }
        return true;
    } catch (const CommandError& e) {
        return fail("dispatch: command " + std::to_string(position) + " of " + std::to_string(total) + where + " (" +
                    describeCommand(g_context) + "): " + e.what());
    } catch (const std::bad_alloc&) {
        return fail("dispatch: command " + std::to_string(position) + " of " + std::to_string(total) + where + " (" +
                    describeCommand(g_context) + "): out of memory");
    } catch (const std::exception& e) {
        return fail("dispatch: command " + std::to_string(position) + " of " + std::to_string(total) + where + " (" +
                    describeCommand(g_context) + "): " + e.what());
    }
}

INativeHeader* NativeManager::findClass(const char* name)
{
    INativeHeader** header = classesByName().find(name ? name : "");
    return header ? *header : nullptr;
}

INativeHeader* NativeManager::classForKey(std::uint32_t key)
{
    INativeHeader** header = classesByKey().find(key);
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
    std::sort(names.begin(), names.end());
    return names;
}

std::uint64_t NativeManager::objectCount()
{
    return objectsById().size();
}

std::size_t NativeManager::pendingBytes()
{
    return PendingCommand::instance().size();
}
