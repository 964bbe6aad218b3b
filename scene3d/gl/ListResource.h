// ListResource: one GL display list in a SharedContext.
#pragma once

#include "scene3d/gl/Resource.h"

#include <cstdint>

class ListResource : public Resource {
public:
    static constexpr std::uint32_t kNoList = 0xFFFFFFFFu;

    ~ListResource() override;
    // Makes the group current and allocates one list there.
    bool create(SharedContext* context) override;
    // Deletes the list with the owner's context current.
    void release(SharedContext* context) override;

    bool exists() const { return d_listId != kNoList; }

    std::uint32_t d_listId = kNoList;  // GL list name, kNoList while none exists
};
