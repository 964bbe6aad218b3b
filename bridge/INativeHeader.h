// INativeHeader: the static description of one registered Java class: how to
// make an object of it (null for an abstract class) and its method tables.
#pragma once

class INativeAllocator;
struct MethodTables;

class INativeHeader {
public:
    virtual ~INativeHeader() = default;
    virtual INativeAllocator* allocator() = 0;
    virtual MethodTables* methodTables() = 0;
};
