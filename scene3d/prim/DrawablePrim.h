// DrawablePrim: the element that the primitive tree files and that a
// PrimitiveBuffer packs: a primitive, the buffer holding it and where its
// vertices start in that buffer's array. All zero is a valid, unfiled element
// (the model scene allocates arrays of them zeroed). 24 bytes.
#pragma once

#include <cstdint>

class Primitive;
class PrimitiveBuffer;

struct DrawablePrim {
    DrawablePrim() = default;
    DrawablePrim(Primitive* prim, std::uint16_t numVerts) : d_prim(prim), d_numVerts(numVerts) {}

    std::uint16_t firstVertex() const { return d_firstVertex; }
    std::uint16_t numVerts() const { return d_numVerts; }
    PrimitiveBuffer* buffer() const { return d_buffer; }

    Primitive* d_prim = nullptr;
    PrimitiveBuffer* d_buffer = nullptr;  // the buffer holding it, null while in none
    std::uint16_t d_firstVertex = 0;      // index of its first vertex in the buffer, set at each upload
    std::uint16_t d_numVerts = 0;         // fixed when it is made
    std::uint32_t d_slot = 0;             // its place in the buffer's list; the buffer's business
};
