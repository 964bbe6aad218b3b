// util_String: the library's own owned, zero-terminated narrow string; the key
// type of the class-name table. Each copy allocates exactly length + 1 bytes.
#pragma once

#include <cstddef>

class util_String {
public:
    util_String(const char* s = "");
    util_String(const util_String& other);
    util_String& operator=(const util_String& other);
    virtual ~util_String();

    const char* c_str() const { return d_bytes; }
    std::size_t length() const;

    bool operator==(const util_String& o) const;
    bool operator==(const char* s) const;
    bool operator!=(const util_String& o) const { return !(*this == o); }

private:
    char* d_bytes;  // owned; never null
};
