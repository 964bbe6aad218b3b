// VertexBufferResource: one GL buffer object in a SharedContext. Embedded in
// a VertexBuffer, which decides when it must be made again elsewhere.
#pragma once

#include "scene3d/gl/Resource.h"

#include <cstdint>

class GLExtensions;

class VertexBufferResource : public Resource {
public:
    static constexpr std::uint32_t kNoBuffer = 0xFFFFFFFFu;

    VertexBufferResource() = default;
    VertexBufferResource(const VertexBufferResource&) = delete;
    VertexBufferResource& operator=(const VertexBufferResource&) = delete;
    ~VertexBufferResource() override;

    // Generates one buffer name in the group. False when the group cannot be
    // made current or lacks buffer objects.
    bool create(SharedContext* context) override;
    // Deletes the buffer with a context of the owning group current.
    void release(SharedContext* context) override;

    bool exists() const { return d_bufferId != kNoBuffer; }

    // The group's extensions when it offers buffer objects, else null.
    static GLExtensions* bufferExtensions(SharedContext* context);
    // Makes a context of the group current, leaving one that already is.
    // A buffer dropped while another member of the group draws must not
    // switch that member's context away.
    static bool makeGroupCurrent(SharedContext* context);

    // While set, every vertex-buffer allocation fails the way one does when
    // memory runs out; lets the immediate-mode fallback be exercised.
    static void simulateOutOfMemory(bool on) { s_outOfMemory = on; }
    // True, counting one more refusal, while the failure is simulated.
    static bool takeSimulatedFailure() { return s_outOfMemory && ++s_simulatedFailures != 0; }
    // Allocations refused by the simulation since the process started.
    static std::uint64_t simulatedFailures() { return s_simulatedFailures; }

    std::uint32_t d_bufferId = kNoBuffer;  // GL buffer name, kNoBuffer while none exists

private:
    static bool s_outOfMemory;
    static std::uint64_t s_simulatedFailures;
};
