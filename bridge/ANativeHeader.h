// ANativeHeader: the header of an abstract Java class: it declares methods or
// only needs a key, and cannot be created.
#pragma once

#include "bridge/INativeHeader.h"
#include "bridge/MethodTables.h"

class ANativeHeader : public INativeHeader {
public:
    explicit ANativeHeader(const MethodTables& tables = MethodTables()) : d_tables(tables) {}
    INativeAllocator* allocator() override { return nullptr; }
    MethodTables* methodTables() override { return &d_tables; }

private:
    MethodTables d_tables;
};
