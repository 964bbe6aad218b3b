/*
 * Packs one leaf's primitives into PrimitiveBuffers and forwards mode changes, uploads, draws and
 * bounds queries to each buffer in the order the buffers were made. add uses the first buffer that
 * accepts the element and makes a new buffer only when none does. remove finds the element's
 * buffer through its d_buffer pointer.
 */
#include "scene3d/prim/PrimitiveTreeLeaf.h"

#include "scene3d/prim/Primitive.h"
#include "scene3d/prim/PrimitiveAttrSet.h"

AttributeSet* attributeSetOf(const DrawablePrim& dp)
{
    // An element without a primitive has no attribute set.
    return dp.d_prim ? dp.d_prim->getAttrSet() : nullptr;
}

PrimitiveTreeLeaf::PrimitiveTreeLeaf(std::uint32_t attrIndex, AttributeSet* attrSet, bool immediate, bool indexed)
    : AttributeLeaf<DrawablePrim>(attrIndex, attrSet), d_immediate(immediate ? 1 : 0), d_indexed(indexed ? 1 : 0)
{
}

PrimitiveTreeLeaf::~PrimitiveTreeLeaf() = default;

bool PrimitiveTreeLeaf::add(DrawablePrim& dp)
{
    // An element already in a buffer is refused, so it is never packed twice.
    if (dp.d_buffer) return false;
    for (const auto& buffer : d_buffers)
        if (buffer->add(dp)) return true;
    auto buffer = std::make_unique<PrimitiveBuffer>(d_immediate != 0, d_indexed != 0);
    // A new buffer that still refuses the element is discarded, and the leaf stays unchanged.
    if (!buffer->add(dp)) return false;
    d_buffers.push_back(std::move(buffer));
    return true;
}

bool PrimitiveTreeLeaf::remove(DrawablePrim& dp)
{
    for (auto it = d_buffers.begin(); it != d_buffers.end(); ++it) {
        // The element's own buffer pointer identifies the buffer that holds it.
        if (it->get() != dp.d_buffer) continue;
        if (!(*it)->remove(dp)) return false;
        // A buffer left with no primitives is destroyed at once; the return follows immediately,
        // because erase invalidates the iterator.
        if ((*it)->numPrims() == 0) d_buffers.erase(it);
        return true;
    }
    return false;
}

void PrimitiveTreeLeaf::setImmediate(bool immediate)
{
    // Stored so that buffers made later get the same mode.
    d_immediate = immediate ? 1 : 0;
    for (const auto& buffer : d_buffers) buffer->setImmediate(immediate);
}

void PrimitiveTreeLeaf::setIndexed(bool indexed)
{
    d_indexed = indexed ? 1 : 0;
    for (const auto& buffer : d_buffers) buffer->setIndexed(indexed);
}

void PrimitiveTreeLeaf::update(RenderSurface* surface, bool resetSelection)
{
    for (const auto& buffer : d_buffers) buffer->update(surface, resetSelection);
}

void PrimitiveTreeLeaf::draw(RenderSurface* surface, std::uint32_t kind, PrimitiveBuffer::Attribs attribs)
{
    for (const auto& buffer : d_buffers) buffer->draw(surface, kind, attribs);
}

void PrimitiveTreeLeaf::getBounds(BoundingBox3<float>& box) const
{
    for (const auto& buffer : d_buffers) buffer->getBounds(box);
}
