// INativeObject: the interface of every object the Java side creates through
// the command stream.
#pragma once

#include <cstdint>

class INativeHeader;
class TransferStream;

class INativeObject {
public:
    virtual ~INativeObject() = default;
    // Reads the class's update record (opcode 2) and applies it. Implementations
    // read the whole record before changing anything, so a truncated record
    // leaves the object as it was.
    virtual void update(TransferStream& stream) = 0;

    std::uint32_t d_objectId = 0;       // identifier it was created under; 0 when made natively
    INativeHeader* d_header = nullptr;  // class it was created as: for error reports and to give it up
};
