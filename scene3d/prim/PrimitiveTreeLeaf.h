// PrimitiveTreeLeaf: the leaf of a primitive tree. It packs the primitives
// of one attribute set into PrimitiveBuffers, trying its buffers in list
// order and making a new one when none has room, and destroys a buffer as
// soon as its last primitive leaves. A leaf without buffers is empty.
#pragma once

#include "scene3d/prim/AttributeLeaf.h"
#include "core/BoundingBox3.h"
#include "scene3d/prim/DrawablePrim.h"
#include "scene3d/prim/PrimitiveBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class RenderSurface;

// The attribute set an element is filed under in a primitive tree: its
// primitive's set, or null when it has none.
AttributeSet* attributeSetOf(const DrawablePrim& dp);

class PrimitiveTreeLeaf : public AttributeLeaf<DrawablePrim> {
public:
    PrimitiveTreeLeaf(std::uint32_t attrIndex, AttributeSet* attrSet, bool immediate, bool indexed);
    ~PrimitiveTreeLeaf() override;

    // False when the element is in a buffer already or has more vertices
    // than any buffer takes.
    bool add(DrawablePrim& dp) override;
    // False when the element's buffer is not one of this leaf's.
    bool remove(DrawablePrim& dp) override;
    bool isEmpty() const override { return d_buffers.empty(); }

    // Forwarded to every buffer, in list order.
    void setImmediate(bool immediate);
    void setIndexed(bool indexed);
    void update(RenderSurface* surface, bool resetSelection);
    void draw(RenderSurface* surface, std::uint32_t kind, PrimitiveBuffer::Attribs attribs);
    void getBounds(BoundingBox3<float>& box) const;

    const std::vector<std::unique_ptr<PrimitiveBuffer>>& buffers() const { return d_buffers; }

private:
    std::vector<std::unique_ptr<PrimitiveBuffer>> d_buffers;  // owned, in the order they were made
    std::uint8_t d_immediate;                                 // given to every buffer made
    std::uint8_t d_indexed;                                   // given to every buffer made
};
