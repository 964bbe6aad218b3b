// PrimitiveBuffer: up to 32768 vertices of primitives packed into one
// interleaved Vertex array, so that a whole buffer draws with one set of
// array pointers and one draw call, and every vertex is reachable by a
// 16-bit index. The primitive tree's leaves own the buffers.
//
// States. A buffer draws by vertex arrays (a buffer object, or client memory
// where the group lacks buffer objects) once its vertices are uploaded, and
// in immediate mode (each primitive's draw slot between one glBegin/glEnd)
// when made immediate or when its upload failed; a failed upload stays
// immediate until the next change. Indexed, it draws only what was selected
// since the selection was last reset: as 16-bit indices when drawing by
// arrays, as primitive pointers in immediate mode.
//
// Every add, remove and setImmediate invalidates the uploaded vertices; the
// next update uploads the whole buffer again and renumbers firstVertex of
// every held primitive.
#pragma once

#include "core/BoundingBox3.h"
#include "scene3d/prim/DrawablePrim.h"
#include "core/Modifiable.h"
#include "scene3d/prim/Vertex.h"
#include "scene3d/prim/VertexBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class RenderSurface;

class PrimitiveBuffer : public Modifiable {
public:
    static constexpr std::uint32_t kMaxVerts = 32768;

    // Which vertex attributes a draw sends besides positions.
    enum Attribs { kPos, kNormPos, kColorPos, kColorNormPos, kTexPos, kTexNormPos };

    PrimitiveBuffer(bool immediate, bool indexed);
    PrimitiveBuffer(const PrimitiveBuffer&) = delete;
    PrimitiveBuffer& operator=(const PrimitiveBuffer&) = delete;
    // Held elements are left in no buffer: they must outlive the buffer
    // holding them, or leave it first.
    ~PrimitiveBuffer() override;

    // False, changing nothing, when the primitive's vertices would take the
    // buffer past kMaxVerts or it is held by a buffer already.
    bool add(DrawablePrim& dp);
    // False when this buffer does not hold it.
    bool remove(DrawablePrim& dp);
    bool holds(const DrawablePrim& dp) const
    {
        return dp.d_buffer == this && dp.d_slot < d_prims.size() && d_prims[dp.d_slot] == &dp;
    }

    void setImmediate(bool immediate);
    // Switching on sizes the draw list for the current state; off frees it.
    void setIndexed(bool indexed);

    // Puts a held primitive on the draw list (indexed buffers, after update).
    void select(const DrawablePrim& dp)
    {
        if (dp.d_buffer != this) return;
        if (d_useImmediate) {
            if (d_numSelected < d_selectedCapacity) d_selected[d_numSelected++] = &dp;
            return;
        }
        if (dp.d_numVerts > d_indicesCapacity - d_numSelected) return;
        std::uint16_t v = dp.d_firstVertex;
        std::uint16_t* out = d_indices.get() + d_numSelected;
        for (std::uint16_t k = 0; k < dp.d_numVerts; ++k) out[k] = v++;
        d_numSelected += dp.d_numVerts;
    }
    // Selects each element of the array in the buffer holding it (elements in
    // no buffer are skipped): the model scene's frustum selection of a group.
    static void select(const DrawablePrim* prims, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            if (PrimitiveBuffer* buffer = prims[i].d_buffer) buffer->select(prims[i]);
    }
    void resetSelection() { d_numSelected = 0; }

    // Run before the buffer is drawn in a frame: uploads the vertices when
    // they changed or are not present in the surface's group, and resets the
    // selection when asked to or when it re-uploaded.
    void update(RenderSurface* surface, bool resetSelection);

    // Draws every held primitive (indexed: the selected ones) with the GL
    // mode of PrimKind `kind`.
    void draw(RenderSurface* surface, std::uint32_t kind, Attribs attribs);
    void drawPos(RenderSurface* surface, std::uint32_t kind) { draw(surface, kind, kPos); }
    void drawNormPos(RenderSurface* surface, std::uint32_t kind) { draw(surface, kind, kNormPos); }
    void drawColorPos(RenderSurface* surface, std::uint32_t kind) { draw(surface, kind, kColorPos); }
    void drawColorNormPos(RenderSurface* surface, std::uint32_t kind) { draw(surface, kind, kColorNormPos); }
    void drawTexPos(RenderSurface* surface, std::uint32_t kind) { draw(surface, kind, kTexPos); }
    void drawTexNormPos(RenderSurface* surface, std::uint32_t kind) { draw(surface, kind, kTexNormPos); }

    // Grows `box` by the position of every vertex of every held primitive.
    void getBounds(BoundingBox3<float>& box) const;

    // Forgets the uploaded vertices and the draw lists, then notifies. Makes
    // no GL call.
    void setModified(std::uint32_t mask) override;

    std::uint32_t numVerts() const { return d_numVerts; }
    std::size_t numPrims() const { return d_prims.size(); }
    std::uint32_t numSelected() const { return d_numSelected; }
    bool isImmediate() const { return d_immediate; }
    bool isIndexed() const { return d_indexed; }
    // Whether draws go through immediate mode now (forced, or the upload failed).
    bool usesImmediate() const { return d_useImmediate; }
    const VertexBuffer<Vertex>& vertices() const { return d_vertices; }
    // The held primitives, in upload order.
    const std::vector<DrawablePrim*>& prims() const { return d_prims; }

private:
    bool upload();
    void sizeIndexList();
    void sizePointerList();
    void freeLists();
    void drawArrays(RenderSurface* surface, GLenum mode, Attribs attribs);
    void drawImmediate(RenderSurface* surface, GLenum mode, Attribs attribs);

    std::uint32_t d_numVerts = 0;                // sum of numVerts of the held primitives
    std::vector<DrawablePrim*> d_prims;          // held primitives; each knows its slot here
    VertexBuffer<Vertex> d_vertices;             // the packed vertices
    std::unique_ptr<std::uint16_t[]> d_indices;  // draw list as indices, arrays state
    std::uint32_t d_indicesCapacity = 0;
    std::unique_ptr<const DrawablePrim*[]> d_selected;  // draw list as pointers, immediate state
    std::uint32_t d_selectedCapacity = 0;
    std::uint32_t d_numSelected = 0;  // entries in the active draw list
    bool d_immediate;                 // always draw in immediate mode
    bool d_useImmediate = false;      // the current upload state draws in immediate mode
    bool d_uploadFailed = false;      // stays immediate until the next change
    bool d_indexed;                   // draw only the draw list
};
