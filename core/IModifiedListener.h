// IModifiedListener: receives change notices from a Modifiable it listens to.
#pragma once

#include <cstdint>

class Modifiable;

class IModifiedListener {
public:
    virtual ~IModifiedListener() = default;
    // The source is about to change in the way `code` says.
    virtual void modifying(Modifiable* source, std::int32_t code) = 0;
    // The source has changed; `mask` says which aspects, all bits meaning everything.
    virtual void modified(Modifiable* source, std::uint32_t mask) = 0;
};
