// TransferStream: the cursors over one batch of commands and the result
// buffer that every command handler receives.
//
// Encoding (both directions): values packed without padding in the machine's
// (little-endian) order. byte/boolean 1 byte; int/float 4; double 8; object
// reference a u32 identifier (0 = none); string a u32 count n of UTF-16 code
// units then the 2n bytes (n = 0 is no string, not an empty one); array of
// references a u32 count then the identifiers.
//
// Unlike a bare pointer pair the stream knows where both buffers end: a read
// past d_inEnd or a write past d_outEnd raises CommandError and moves nothing,
// so a malformed batch cannot take the library outside the caller's buffers.
#pragma once

#include "bridge/CommandError.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "bridge/INativeObject.h"

class TransferStream {
public:
    // Resolves an object identifier (never 0) to a live object, or null.
    using ObjectLookup = INativeObject* (*)(std::uint32_t id);

    // lookup resolves object references; without one every reference reads as none.
    TransferStream(const std::uint8_t* in, std::size_t inLength, std::uint8_t* out, std::size_t outLength,
                   ObjectLookup lookup = nullptr)
        : d_inStart(in), d_in(in), d_inEnd(in + inLength), d_outStart(out), d_out(out), d_outEnd(out + outLength),
          d_lookup(lookup)
    {
    }

    std::size_t bytesRead() const { return static_cast<std::size_t>(d_in - d_inStart); }
    std::size_t bytesLeft() const { return static_cast<std::size_t>(d_inEnd - d_in); }
    std::size_t bytesWritten() const { return static_cast<std::size_t>(d_out - d_outStart); }
    std::size_t roomLeft() const { return static_cast<std::size_t>(d_outEnd - d_out); }

    std::uint8_t readByte() { return read<std::uint8_t>(); }
    bool readBool() { return read<std::uint8_t>() != 0; }
    std::int32_t readInt() { return read<std::int32_t>(); }
    std::uint32_t readUInt() { return read<std::uint32_t>(); }
    float readFloat() { return read<float>(); }
    double readDouble() { return read<double>(); }
    void readDoubles(double* values, std::size_t count) { readRaw(values, count * sizeof(double)); }
    void readFloats(float* values, std::size_t count) { readRaw(values, count * sizeof(float)); }
    void readInts(std::int32_t* values, std::size_t count) { readRaw(values, count * sizeof(std::int32_t)); }
    void readUInts(std::uint32_t* values, std::size_t count) { readRaw(values, count * sizeof(std::uint32_t)); }
    // An object identifier, unresolved.
    std::uint32_t readId() { return read<std::uint32_t>(); }

    // A string as UTF-8; no value for the null string (count 0). Unpaired
    // surrogates become U+FFFD: for text that is only shown.
    std::optional<std::string> readString();
    // A string that names something (a file, an image): as readString, but
    // an unpaired surrogate or a U+0000 raises CommandError and reads
    // nothing, since replacing or cutting there would make different names
    // one.
    std::optional<std::string> readName();

    // `count` UTF-16 code units at `units` (the machine's byte order, any
    // alignment) as UTF-8. Unpaired surrogates become U+FFFD unless `name`
    // is set: then an unpaired surrogate or a U+0000 ends the conversion and
    // the result is false, with what and where in `*fault` ("an unpaired
    // surrogate U+D800 at code unit 2").
    static bool utf8FromUtf16(const void* units, std::size_t count, bool name, std::string& out,
                              std::string* fault = nullptr);

    // An object reference resolved through the object table and cast to T;
    // null for 0, a dead identifier or an object of another class.
    template <class T> T* readObject() { return castObject<T>(resolve(readId())); }

    // An array of references, each resolved as readObject does (entries may be null).
    template <class T> std::vector<T*> readObjects()
    {
        std::vector<std::uint32_t> ids = readIds();
        std::vector<T*> objects;
        objects.reserve(ids.size());
        for (std::uint32_t id : ids) objects.push_back(castObject<T>(resolve(id)));
        return objects;
    }
    std::vector<std::uint32_t> readIds();

    void writeByte(std::uint8_t v) { write(v); }
    void writeBool(bool v) { write(static_cast<std::uint8_t>(v ? 1 : 0)); }
    void writeInt(std::int32_t v) { write(v); }
    void writeUInt(std::uint32_t v) { write(v); }
    void writeFloat(float v) { write(v); }
    void writeDouble(double v) { write(v); }
    void writeDoubles(const double* values, std::size_t count) { writeRaw(values, count * sizeof(double)); }
    // Writes UTF-8 text as a stream string (UTF-16); malformed bytes become
    // U+FFFD. An empty text is written as the null string, which is all the
    // encoding can say.
    void writeString(const std::string& text);

    // Ensures `bytes` more can be read; raises CommandError otherwise.
    void require(std::size_t bytes) const
    {
        if (bytes > bytesLeft()) throwTruncated(bytes);
    }

    // Ensures `bytes` more can be written; raises CommandError otherwise.
    // Methods that change state and then write a result check first.
    void requireRoom(std::size_t bytes) const
    {
        if (bytes > roomLeft()) throwFull(bytes);
    }

    // Cross-cast with a fast path for an object of exactly class T.
    template <class T> static T* castObject(INativeObject* object);

    const std::uint8_t* d_inStart;  // first byte of the bytes being read
    const std::uint8_t* d_in;       // read position
    const std::uint8_t* d_inEnd;    // one past the last readable byte
    std::uint8_t* d_outStart;       // first byte of the result buffer
    std::uint8_t* d_out;            // write position
    std::uint8_t* d_outEnd;         // one past the last writable byte
    ObjectLookup d_lookup;          // resolves references; null resolves none

private:
    template <class V> V read()
    {
        V v;
        readRaw(&v, sizeof v);
        return v;
    }
    // Zero bytes may come with no buffer at all (an empty vector's data()),
    // which memcpy must not be given.
    void readRaw(void* dst, std::size_t bytes)
    {
        require(bytes);
        if (bytes) std::memcpy(dst, d_in, bytes);
        d_in += bytes;
    }
    template <class V> void write(V v) { writeRaw(&v, sizeof v); }
    void writeRaw(const void* src, std::size_t bytes)
    {
        if (bytes > roomLeft()) throwFull(bytes);
        if (bytes) std::memcpy(d_out, src, bytes);
        d_out += bytes;
    }
    INativeObject* resolve(std::uint32_t id) const { return id && d_lookup ? d_lookup(id) : nullptr; }
    std::optional<std::string> readUtf16(bool name);
    [[noreturn]] void throwTruncated(std::size_t bytes) const;
    [[noreturn]] void throwFull(std::size_t bytes) const;
};

#include <typeinfo>

template <class T> T* TransferStream::castObject(INativeObject* object)
{
    if (!object) return nullptr;
    if constexpr (std::is_base_of_v<INativeObject, T>) {
        if (typeid(*object) == typeid(T)) return static_cast<T*>(object);
    }
    return dynamic_cast<T*>(object);
}
