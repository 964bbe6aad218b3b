/*
 * Each util_String owns a heap copy of its bytes, made by duplicate, and compares by strcmp.
 */
#include "util/util_String.h"

#include <cstring>

namespace {
char* duplicate(const char* s)
{
    // A null source becomes the empty string, which keeps d_bytes non-null.
    if (!s) s = "";
    std::size_t n = std::strlen(s) + 1;
    char* bytes = new char[n];
    std::memcpy(bytes, s, n);
    return bytes;
}
}  // namespace

util_String::util_String(const char* s) : d_bytes(duplicate(s)) {}

util_String::util_String(const util_String& other) : d_bytes(duplicate(other.d_bytes)) {}

util_String& util_String::operator=(const util_String& other)
{
    if (this != &other) {
        // The copy is made before the old bytes are freed, so a failed allocation leaves the
        // string unchanged.
        char* bytes = duplicate(other.d_bytes);
        delete[] d_bytes;
        d_bytes = bytes;
    }
    return *this;
}

util_String::~util_String()
{
    delete[] d_bytes;
}

std::size_t util_String::length() const
{
    return std::strlen(d_bytes);
}

bool util_String::operator==(const util_String& o) const
{
    return std::strcmp(d_bytes, o.d_bytes) == 0;
}

bool util_String::operator==(const char* s) const
{
    // A null argument compares as the empty string.
    return std::strcmp(d_bytes, s ? s : "") == 0;
}
