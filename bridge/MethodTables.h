// MethodTables: the methods a Java class exposes to opcode 3 (instance) and
// opcode 4 (static). The arrays are static data of the library; the counts
// bound the indices a call may use.
#pragma once

#include <cstddef>

class INativeObject;
class TransferStream;

using InstanceMethod = void (*)(INativeObject* object, TransferStream& stream);
using StaticMethod = void (*)(TransferStream& stream);

struct MethodTables {
    const InstanceMethod* d_instanceMethods = nullptr;  // null when the class has none
    std::size_t d_instanceCount = 0;
    const StaticMethod* d_staticMethods = nullptr;  // null when the class has none
    std::size_t d_staticCount = 0;

    MethodTables() = default;
    template <std::size_t N>
    explicit MethodTables(const InstanceMethod (&methods)[N]) : d_instanceMethods(methods), d_instanceCount(N)
    {
    }
    template <std::size_t N>
    explicit MethodTables(const StaticMethod (&methods)[N]) : d_staticMethods(methods), d_staticCount(N)
    {
    }
};
