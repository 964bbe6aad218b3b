// BatchBuilder: packs commands in the stream encoding for tests.
#pragma once

#include "bridge/NativeManager.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Each writer appends the value's bytes in host byte order and returns the builder, so a command
// and its fields can be chained.
class BatchBuilder {
public:
    BatchBuilder& byte(std::uint8_t v) { return raw(&v, 1); }
    BatchBuilder& u32(std::uint32_t v) { return raw(&v, 4); }
    BatchBuilder& i32(std::int32_t v) { return raw(&v, 4); }
    BatchBuilder& f64(double v) { return raw(&v, 8); }
    BatchBuilder& f64s(std::initializer_list<double> vs)
    {
        for (double v : vs) f64(v);
        return *this;
    }
    // A UTF-16 string is a 4-byte count of code units followed by 2 bytes per unit. Example: u"ab"
    // takes 4 + 4 = 8 bytes.
    BatchBuilder& utf16(const std::u16string& s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        return raw(s.data(), s.size() * 2);
    }
    BatchBuilder& ids(std::initializer_list<std::uint32_t> vs)
    {
        u32(static_cast<std::uint32_t>(vs.size()));
        for (std::uint32_t v : vs) u32(v);
        return *this;
    }

    // Each command is a one-byte code, 0 to 4, followed by its 4-byte fields. Example: create(7,
    // 1) takes 9 bytes.
    BatchBuilder& create(std::uint32_t key, std::uint32_t id) { return byte(0).u32(key).u32(id); }
    BatchBuilder& del(std::uint32_t id) { return byte(1).u32(id); }
    BatchBuilder& update(std::uint32_t id) { return byte(2).u32(id); }
    BatchBuilder& call(std::uint32_t key, std::uint32_t id, std::uint32_t method)
    {
        return byte(3).u32(key).u32(id).u32(method);
    }
    BatchBuilder& callStatic(std::uint32_t key, std::uint32_t method) { return byte(4).u32(key).u32(method); }

    const std::vector<std::uint8_t>& bytes() const { return d_bytes; }
    std::size_t size() const { return d_bytes.size(); }

private:
    // Copies n raw bytes from p; every writer above goes through this.
    BatchBuilder& raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        d_bytes.insert(d_bytes.end(), b, b + n);
        return *this;
    }
    std::vector<std::uint8_t> d_bytes;
};

// Runs the whole batch (no split command) with `out` as the result buffer.
// Returns "" when every command ran, else the message that stopped it.
inline std::string runBatch(const BatchBuilder& batch, int count, std::vector<std::uint8_t>& out)
{
    std::string error;
    // The result buffer's capacity is `out.size()`, so the caller must size `out` before the call.
    // `count` is passed unchanged to dispatch.
    const bool ok =
        NativeManager::dispatch(batch.bytes().data(), batch.size(), out.data(), out.size(), count, false, 0, 0, &error);
    return ok ? std::string() : error;
}
