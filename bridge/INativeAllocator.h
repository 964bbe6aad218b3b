// INativeAllocator / NativeAllocator<T>: makes an object of a concrete class
// for a create command, and gives it up for the delete command. The allocator
// does not touch the object tables.
#pragma once

#include "bridge/INativeObject.h"

#include <cstdint>
#include <type_traits>
#include <utility>

class INativeAllocator {
public:
    virtual ~INativeAllocator() = default;
    virtual INativeObject* create(std::uint32_t id) = 0;
    // Gives up the Java side's hold on an object this allocator made: counted
    // objects (those with unref()) drop their reference, others are deleted.
    virtual void destroy(INativeObject* object) = 0;
};

template <class T> class NativeAllocator : public INativeAllocator {
public:
    INativeObject* create(std::uint32_t id) override
    {
        T* object = new T();
        object->d_objectId = id;
        return object;
    }
    void destroy(INativeObject* object) override
    {
        T* self = static_cast<T*>(object);
        if constexpr (IsCounted<T>::value)
            self->unref();
        else
            delete self;
    }

private:
    template <class U, class = void> struct IsCounted : std::false_type {
    };
    template <class U> struct IsCounted<U, std::void_t<decltype(std::declval<U&>().unref())>> : std::true_type {
    };
};
