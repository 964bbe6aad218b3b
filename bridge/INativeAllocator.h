// INativeAllocator / NativeAllocator<T>: makes an object of a concrete class
// for a create command. The allocator does not touch the object tables.
#pragma once

#include "bridge/INativeObject.h"

#include <cstdint>

class INativeAllocator {
public:
    virtual ~INativeAllocator() = default;
    virtual INativeObject* create(std::uint32_t id) = 0;
};

template <class T>
class NativeAllocator : public INativeAllocator {
public:
    INativeObject* create(std::uint32_t id) override
    {
        T* object = new T();
        object->d_objectId = id;
        return object;
    }
};
