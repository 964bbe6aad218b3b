// NativeHeader<T>: the header of a concrete class T, with its allocator held
// by value.
#pragma once

#include "bridge/INativeAllocator.h"
#include "bridge/INativeHeader.h"
#include "bridge/MethodTables.h"

template <class T> class NativeHeader : public INativeHeader {
public:
    explicit NativeHeader(const MethodTables& tables = MethodTables()) : d_tables(tables) {}
    INativeAllocator* allocator() override { return &d_allocator; }
    MethodTables* methodTables() override { return &d_tables; }

private:
    NativeAllocator<T> d_allocator;
    MethodTables d_tables;
};
