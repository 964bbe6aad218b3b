// Feeds arbitrary batches to the command bridge with every registered class
// bound to a key (keys 1..N in name order).
//
// Input: a sequence of batches, each
//   u8 flags (bit 0: last command is partial), u8 commandCount,
//   u16 headLength, u16 tailLength, u16 length, then `length` batch bytes
// (a short final batch takes what is left). The batch is copied into a heap
// buffer of exactly its length, so that the sanitizer sees any read past it.
#include "bridge/NativeManager.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::uint32_t key = 1;
    for (const std::string& name : NativeManager::registeredClassNames())
        NativeManager::registerClassKey(key++, name.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> out(512);
    std::string error;
    while (size >= 8) {
        std::uint16_t head, tail, length;
        std::uint8_t flags = data[0], count = data[1];
        std::memcpy(&head, data + 2, 2);
        std::memcpy(&tail, data + 4, 2);
        std::memcpy(&length, data + 6, 2);
        data += 8;
        size -= 8;
        if (length > size) length = static_cast<std::uint16_t>(size);
        std::vector<std::uint8_t> batch(data, data + length);
        data += length;
        size -= length;
        NativeManager::dispatch(batch.data(), batch.size(), out.data(), out.size(), count, flags & 1, head, tail,
                                &error);
    }
    // Leave no split command for the next input.
    if (NativeManager::pendingBytes() > 0)
        NativeManager::dispatch(nullptr, 0, out.data(), out.size(), 1, false, 0, 0, &error);
    return 0;
}
