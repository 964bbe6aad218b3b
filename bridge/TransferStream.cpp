/*
 * Converts text between the stream's UTF-16 strings and UTF-8, and reads and writes the counted
 * forms (strings, identifier arrays) on a TransferStream. Reads check the whole counted length
 * against bytesLeft before allocating. On any failure they put the read cursor back at the count,
 * so the stream has moved nothing. readString and readName share readUtf16 and differ only in
 * whether unpaired surrogates and U+0000 are refused. Failures are CommandErrors from
 * throwTruncated and throwFull, which report the bytes needed and the bytes left.
 */
#include "bridge/TransferStream.h"

#include <cstdio>

namespace {
// Encodes one code point in 1 to 4 bytes chosen by its range, e.g. U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

bool TransferStream::utf8FromUtf16(const void* units, std::size_t count, bool name, std::string& out,
                                   std::string* fault)
{
    const auto* bytes = static_cast<const std::uint8_t*>(units);
    // Each unit is copied out with memcpy, so units at an odd address inside a batch are read
    // without an unaligned load.
    auto unit = [bytes](std::size_t i) {
        std::uint16_t u;
        std::memcpy(&u, bytes + 2 * i, 2);
        return u;
    };
    out.clear();
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t u = unit(i);
        std::uint32_t cp = u;
        bool unpaired = false;
        // A high surrogate followed by a low one is one code point, e.g. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600, and i then skips the low unit.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            cp = 0x10000 + ((static_cast<std::uint32_t>(u) - 0xD800) << 10) + (unit(i + 1) - 0xDC00u);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            unpaired = true;
            cp = 0xFFFD;
        }
        // In name mode the first unpaired surrogate or zero unit stops the conversion; out keeps
        // only the text converted before it.
        if (name && (unpaired || u == 0)) {
            if (fault) {
                char code[8];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
                *fault =
                    std::string(unpaired ? "an unpaired surrogate " : "") + code + " at code unit " + std::to_string(i);
            }
            return false;
        }
        appendUtf8(out, cp);
    }
    return true;
}

std::optional<std::string> TransferStream::readUtf16(bool name)
{
    const std::uint8_t* start = d_in;
    std::uint32_t n = readUInt();
    if (n == 0) return std::nullopt;
    // Check the whole length before allocating anything for it.
    if (static_cast<std::uint64_t>(n) * 2 > bytesLeft()) {
        d_in = start;
        throwTruncated(static_cast<std::size_t>(n) * 2 + 4);
    }
    std::string out;
    std::string fault;
    if (!utf8FromUtf16(d_in, n, name, out, &fault)) {
        d_in = start;
        throw CommandError("the name holds " + fault + "; a name must be well-formed text");
    }
    // The cursor moves past the units only after the conversion has succeeded.
    d_in += static_cast<std::size_t>(n) * 2;
    return out;
}

std::optional<std::string> TransferStream::readString()
{
    return readUtf16(false);
}

std::optional<std::string> TransferStream::readName()
{
    return readUtf16(true);
}

std::vector<std::uint32_t> TransferStream::readIds()
{
    const std::uint8_t* start = d_in;
    std::uint32_t n = readUInt();
    // A count of 0 gives an empty vector; unlike strings, arrays have no null form.
    if (static_cast<std::uint64_t>(n) * 4 > bytesLeft()) {
        d_in = start;
        throwTruncated(static_cast<std::size_t>(n) * 4 + 4);
    }
    std::vector<std::uint32_t> ids(n);
    if (n) std::memcpy(ids.data(), d_in, static_cast<std::size_t>(n) * 4);
    d_in += static_cast<std::size_t>(n) * 4;
    return ids;
}

void TransferStream::writeString(const std::string& text)
{
    std::u16string units;
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        unsigned char c = b[i];
        if (c < 0x80) {
            cp = c;
        } else {
            std::size_t need = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
            if (need && i + need <= n) {
                // 0x7F >> need keeps the lead byte's payload bits: 5 for a 2-byte form, 4 for 3
                // bytes, 3 for 4 bytes.
                std::uint32_t v = c & (0x7F >> need);
                bool ok = true;
                for (std::size_t k = 1; k < need; ++k) {
                    if ((b[i + k] & 0xC0) != 0x80) ok = false;
                    v = (v << 6) | (b[i + k] & 0x3F);
                }
                static const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
                // When any check fails, only the lead byte becomes U+FFFD and len stays 1, so the
                // following byte is decoded afresh.
                if (ok && v >= minimum[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                    cp = v;
                    len = need;
                }
            }
        }
        if (cp >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
        i += len;
    }
    // Room for the count and all the units is checked before anything is written, so a full buffer
    // leaves no half string. Empty text yields count 0, the null string.
    const std::size_t bytes = 4 + units.size() * 2;
    if (bytes > roomLeft()) throwFull(bytes);
    writeUInt(static_cast<std::uint32_t>(units.size()));
    writeRaw(units.data(), units.size() * 2);
}

void TransferStream::throwTruncated(std::size_t bytes) const
{
    throw CommandError("the command runs past the end of the batch (needs " + std::to_string(bytes) + " more bytes, " +
                       std::to_string(bytesLeft()) + " left)");
}

void TransferStream::throwFull(std::size_t bytes) const
{
    throw CommandError("the result buffer is full (" + std::to_string(bytes) + " more bytes needed, " +
                       std::to_string(roomLeft()) + " left)");
}
