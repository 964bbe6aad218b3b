/*
 * Packs the vertices of DrawablePrims into one interleaved VertexBuffer and draws them with one
 * call, either by vertex arrays or in immediate mode. add and remove keep each element's slot and
 * the vertex total, and they invalidate the upload through setModified. update then decides the
 * draw state and uploads, which numbers every element's firstVertex. For indexed buffers, select
 * fills the draw list that matches that state, and draw sends it. The expected order per frame is
 * update, then select, then draw.
 */
#include "scene3d/prim/PrimitiveBuffer.h"

#include "scene3d/gl/GLExtensions.h"
#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/Primitive.h"
#include "scene3d/surface/RenderSurface.h"

#include <new>

namespace {

constexpr int kDynamicDraw = 6;  // allocate's usage code for GL_DYNAMIC_DRAW

// These three predicates decide which client arrays drawArrays enables; positions are always sent.
bool sendsNormals(PrimitiveBuffer::Attribs a)
{
    return a == PrimitiveBuffer::kNormPos || a == PrimitiveBuffer::kColorNormPos || a == PrimitiveBuffer::kTexNormPos;
}

bool sendsColors(PrimitiveBuffer::Attribs a)
{
    return a == PrimitiveBuffer::kColorPos || a == PrimitiveBuffer::kColorNormPos;
}

bool sendsTexCoords(PrimitiveBuffer::Attribs a)
{
    return a == PrimitiveBuffer::kTexPos || a == PrimitiveBuffer::kTexNormPos;
}

using DrawSlot = void (Primitive::*)();

// Picks the per-primitive slot for immediate drawing; kPos, and any value not listed, falls back
// to drawPos.
DrawSlot drawSlot(PrimitiveBuffer::Attribs a)
{
    switch (a) {
    case PrimitiveBuffer::kNormPos:
        return &Primitive::drawNormPos;
    case PrimitiveBuffer::kColorPos:
        return &Primitive::drawColorPos;
    case PrimitiveBuffer::kColorNormPos:
        return &Primitive::drawColorNormPos;
    case PrimitiveBuffer::kTexPos:
        return &Primitive::drawTexPos;
    case PrimitiveBuffer::kTexNormPos:
        return &Primitive::drawTexNormPos;
    case PrimitiveBuffer::kPos:
        break;
    }
    return &Primitive::drawPos;
}

}  // namespace

PrimitiveBuffer::PrimitiveBuffer(bool immediate, bool indexed) : d_immediate(immediate), d_indexed(indexed)
{
    d_prims.reserve(64);
}

PrimitiveBuffer::~PrimitiveBuffer()
{
    // Elements keep no pointer to a destroyed buffer, so holds fails for them and the static
    // select skips them.
    for (DrawablePrim* dp : d_prims) dp->d_buffer = nullptr;
}

bool PrimitiveBuffer::add(DrawablePrim& dp)
{
    // Compared as a remainder so the sum cannot overflow, since d_numVerts never exceeds
    // kMaxVerts. Example: with 32766 held, a triangle fails because 3 > 2.
    if (dp.d_buffer || dp.d_numVerts > kMaxVerts - d_numVerts) return false;
    // The slot lets remove find the element at once and lets holds check it.
    dp.d_slot = static_cast<std::uint32_t>(d_prims.size());
    d_prims.push_back(&dp);
    dp.d_buffer = this;
    d_numVerts += dp.d_numVerts;
    setModified(kAll);
    return true;
}

// The last element takes the place of the removed one: the order only has
// to hold between uploads, and every removal re-uploads.
bool PrimitiveBuffer::remove(DrawablePrim& dp)
{
    if (!holds(dp)) return false;
    // Swap with the last element. Removing A from [A,B,C] gives [C,B], with C now at slot 0. When
    // dp is itself last, it overwrites itself and is then popped.
    DrawablePrim* last = d_prims.back();
    d_prims[dp.d_slot] = last;
    last->d_slot = dp.d_slot;
    d_prims.pop_back();
    d_numVerts -= dp.d_numVerts;
    dp.d_buffer = nullptr;
    dp.d_slot = 0;
    setModified(kAll);
    return true;
}

void PrimitiveBuffer::setImmediate(bool immediate)
{
    // An unchanged setting returns before invalidating the upload.
    if (immediate == d_immediate) return;
    d_immediate = immediate;
    setModified(kAll);
}

void PrimitiveBuffer::setIndexed(bool indexed)
{
    if (indexed == d_indexed) return;
    d_indexed = indexed;
    // Does not invalidate the upload; it only sizes the list kind that the current draw state
    // uses.
    if (!indexed)
        freeLists();
    else if (d_useImmediate)
        sizePointerList();
    else
        sizeIndexList();
    d_numSelected = 0;
}

void PrimitiveBuffer::sizeIndexList()
{
    d_selected.reset();
    d_selectedCapacity = 0;
    // One index per vertex is enough to select every primitive once. A failed allocation leaves
    // capacity 0, so select then rejects every primitive.
    if (d_indices && d_indicesCapacity == d_numVerts) return;
    d_indices.reset(new (std::nothrow) std::uint16_t[d_numVerts]);
    d_indicesCapacity = d_indices ? d_numVerts : 0;
    d_numSelected = 0;
}

void PrimitiveBuffer::sizePointerList()
{
    d_indices.reset();
    d_indicesCapacity = 0;
    const auto n = static_cast<std::uint32_t>(d_prims.size());
    // One pointer per held primitive.
    if (d_selected && d_selectedCapacity == n) return;
    d_selected.reset(new (std::nothrow) const DrawablePrim*[n]);
    d_selectedCapacity = d_selected ? n : 0;
    d_numSelected = 0;
}

void PrimitiveBuffer::freeLists()
{
    d_indices.reset();
    d_indicesCapacity = 0;
    d_selected.reset();
    d_selectedCapacity = 0;
}

void PrimitiveBuffer::setModified(std::uint32_t mask)
{
    d_vertices.invalidate();
    freeLists();
    d_numSelected = 0;
    // A change clears the failure, so the next update tries to upload again.
    d_uploadFailed = false;
    Modifiable::setModified(mask);
}

void PrimitiveBuffer::update(RenderSurface* surface, bool resetSelection)
{
    const bool modified = isModified();
    if (d_immediate) {
        // setModified freed the lists, so the pointer list is rebuilt here. No GL call is made in
        // this state.
        if (modified && d_indexed) sizePointerList();
        d_useImmediate = true;
        if (modified || resetSelection) d_numSelected = 0;
        clearModified();
        return;
    }
    // A failed upload is not retried until something changes; drawing stays immediate.
    if (!modified && d_uploadFailed) {
        if (resetSelection) d_numSelected = 0;
        return;
    }
    // Without a current context, it returns while still modified, so a later update retries.
    if (!surface || !surface->makeCurrent()) return;

    const bool wasImmediate = d_useImmediate;
    // Vertices already present for this surface's group and unchanged are reused as they stand.
    if (d_vertices.bind(surface) && !modified) {
        d_useImmediate = false;
    } else if (upload()) {
        // An unchanged buffer that only moved to another group keeps its
        // numbering, and so its selection.
        if (modified || wasImmediate) d_numSelected = 0;
        // Sized after the upload, once d_numVerts is final.
        if (d_indexed) sizeIndexList();
        d_useImmediate = false;
    } else {
        d_numSelected = 0;
        if (d_indexed) sizePointerList();
        d_useImmediate = true;
        d_uploadFailed = true;
    }
    if (resetSelection) d_numSelected = 0;
    // Leaves no vertex buffer bound once update is done.
    d_vertices.unbindBufferObject();
    clearModified();
}

// Writes the vertices of the held primitives one after another, numbering
// them as it goes, straight into the mapped buffer (or the client array).
bool PrimitiveBuffer::upload()
{
    if (!d_vertices.allocate(d_numVerts, kDynamicDraw, nullptr)) return false;
    // An empty buffer has nothing to write, but it still counts as uploaded.
    if (d_numVerts == 0) return true;
    auto fill = [this](Vertex* out) {
        std::uint32_t next = 0;
        for (DrawablePrim* dp : d_prims) {
            // Fits 16 bits because the total is at most 32768. For example, primitives of 3, 4 and
            // 3 vertices get 0, 3 and 7.
            dp->d_firstVertex = static_cast<std::uint16_t>(next);
            dp->d_prim->copyVertices(out + next, dp->d_numVerts);
            next += dp->d_numVerts;
        }
    };
    if (Vertex* out = d_vertices.map()) {
        fill(out);
        // A failed unmap means the contents were lost, so the fallback below writes them again.
        if (d_vertices.unmap()) return true;
    }
    // Mapping failed or lost the contents: one sub-data upload from a copy.
    std::unique_ptr<Vertex[]> staging(new (std::nothrow) Vertex[d_numVerts]);
    if (!staging) return false;
    fill(staging.get());
    d_vertices.set(0, d_numVerts, staging.get());
    return true;
}

void PrimitiveBuffer::draw(RenderSurface* surface, std::uint32_t kind, Attribs attribs)
{
    // An out-of-range kind draws as GL_POINTS.
    const GLenum mode = PrimKind::toGLMode(kind);
    if (d_useImmediate)
        drawImmediate(surface, mode, attribs);
    else
        drawArrays(surface, mode, attribs);
}

void PrimitiveBuffer::drawArrays(RenderSurface* surface, GLenum mode, Attribs attribs)
{
    // An indexed buffer with nothing selected draws nothing.
    if (d_indexed && d_numSelected == 0) return;
    if (!surface) return;
    if (!d_vertices.bind(surface) || d_vertices.count() == 0) {
        d_vertices.unbindBufferObject();
        return;
    }
    GLExtensions* ext = surface->getExtensions();
    // Each attribute pointer is base plus the field's offset, with the stride of one whole Vertex.
    const char* base = d_vertices.base();
    const GLsizei stride = static_cast<GLsizei>(Vertex::kStride);
    if (sendsNormals(attribs)) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, base + Vertex::kNormalOffset);
    }
    if (sendsTexCoords(attribs)) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, base + Vertex::kTexCoordOffset);
    }
    if (sendsColors(attribs)) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + Vertex::kColorOffset);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, base + Vertex::kPosOffset);

    if (d_indexed) {
        // The draw list is client memory: no element buffer may be bound.
        if (d_vertices.usesBufferObject() && ext && ext->glBindBufferARB)
            ext->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        // The range 0 to d_numVerts-1 covers every index that select can write.
        if (ext && ext->d_rangeElements)
            ext->glDrawRangeElementsEXT(mode, 0, d_numVerts - 1, static_cast<GLsizei>(d_numSelected), GL_UNSIGNED_SHORT,
                                        d_indices.get());
        else
            glDrawElements(mode, static_cast<GLsizei>(d_numSelected), GL_UNSIGNED_SHORT, d_indices.get());
    } else {
        // Unindexed drawing sends every uploaded vertex in upload order.
        glDrawArrays(mode, 0, static_cast<GLsizei>(d_vertices.count()));
    }

    // All four arrays are disabled whichever ones were enabled, so no client array stays on after
    // the draw.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    d_vertices.unbindBufferObject();
}

void PrimitiveBuffer::drawImmediate(RenderSurface* surface, GLenum mode, Attribs attribs)
{
    if (d_indexed ? d_numSelected == 0 : d_prims.empty()) return;
    if (!surface || !surface->makeCurrent()) return;
    // The slot is chosen once, and every primitive is then emitted inside a single glBegin with
    // `mode`.
    const DrawSlot slot = drawSlot(attribs);
    glBegin(mode);
    if (d_indexed) {
        for (std::uint32_t i = 0; i < d_numSelected; ++i) (d_selected[i]->d_prim->*slot)();
    } else {
        for (DrawablePrim* dp : d_prims) (dp->d_prim->*slot)();
    }
    glEnd();
}

void PrimitiveBuffer::getBounds(BoundingBox3<float>& box) const
{
    for (const DrawablePrim* dp : d_prims) {
        const std::uint32_t n = dp->d_prim->getNumVerts();
        // Bounded by both the recorded count and the current count, and each position is used as
        // soon as getVertex returns it.
        for (std::uint32_t i = 0; i < dp->d_numVerts && i < n; ++i) box.grow(dp->d_prim->getVertex(i).d_pos);
    }
}
