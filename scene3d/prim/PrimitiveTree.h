// PrimitiveTree: the primitives of a view sorted by render attributes, so
// that each GL state (pass, texture, line width, point size, kind) is set
// once per group; each leaf draws its group as whole PrimitiveBuffers.
//
// Levels. One table of (attribute, handler) rows, top down, gives both the
// tree's order and the handler of each level, so the two cannot disagree.
// This class's rows are opacity (attribute 0), texture (1), line width (3),
// point size (4), kind (2); a subclass builds its own table from these and
// installs it with setLevels. drawLevel(level L) runs the handler of row L on
// a node of level L, which runs drawLevel(L + 1) on the node's children in
// ascending key order. A row without a handler is drawn by the one above it.
//
// Rendering works on a copy of the draw properties, made at every pass, so
// the handlers can switch the working flags without touching the tree's own.
//
// The tree does not own its elements, but its buffers point at them: an
// element must be removed before it is destroyed, unless it outlives the tree.
#pragma once

#include "scene3d/prim/AttributeTree.h"
#include "core/BoundingBox3.h"
#include "scene3d/prim/DrawablePrim.h"
#include "scene3d/surface/IRenderable.h"
#include "scene3d/prim/PrimitiveTreeLeaf.h"

#include <cstdint>
#include <vector>

class PrimTreeDrawProps;

class PrimitiveTree : public IRenderable, public AttributeTree<DrawablePrim> {
public:
    using Node = AttributeNode<DrawablePrim>;

    // No levels yet; draw properties with defaults.
    PrimitiveTree();
    // Destroys every node, leaf and buffer; the primitives stay their owners'.
    ~PrimitiveTree() override;

    // Makes this class's table the tree's levels.
    void useDefaultOrder();

    // Opaque groups (d_pass = 1), then translucent ones (d_pass = 0). Both
    // prune first; nothing is drawn while the tree is invisible or empty.
    bool render(RenderSurface* surface) override;
    bool renderBlended(RenderSurface* surface) override;
    // Grows the calculator by the float bounds of every buffer.
    BoundsCalculator<double>& addBounds(BoundsCalculator<double>& calc) override;

    // Every leaf of a primitive tree is a PrimitiveTreeLeaf.
    Leaf* createLeaf(std::uint32_t attrIndex, AttributeSet* attrSet) final;

    // Takes a reference to `props` and releases the old one; null keeps the
    // current properties (the tree always has some).
    void setDrawProps(PrimTreeDrawProps* props);
    PrimTreeDrawProps* getDrawProps() const { return d_drawProps; }

    // Passed on to every leaf and from there to every buffer when it changes.
    void setImmediate(bool immediate);
    void setIndexed(bool indexed);
    bool isImmediate() const { return d_immediate != 0; }
    bool isIndexed() const { return d_indexed != 0; }

    // Uploads every buffer that needs it, depth first in key order; run once
    // a frame before drawing.
    void update(RenderSurface* surface, bool resetSelection);

    // Which pass the current render call draws: the opaque value of its groups.
    std::uint8_t currentPass() const { return d_pass; }

    // Runs the handler of the level's row; a null node, or a level without
    // a row or a handler, draws nothing.
    void drawLevel(RenderSurface* surface, Node* node, std::uint32_t level, PrimTreeDrawProps& props);
    // Level handlers; `level` is the level of `node`.
    virtual void drawOpacityLevel(RenderSurface* surface, Node* node, std::uint32_t level, PrimTreeDrawProps& props);
    virtual void drawTextureLevel(RenderSurface* surface, Node* node, std::uint32_t level, PrimTreeDrawProps& props);
    virtual void drawLineWidthLevel(RenderSurface* surface, Node* node, std::uint32_t level, PrimTreeDrawProps& props);
    virtual void drawPointSizeLevel(RenderSurface* surface, Node* node, std::uint32_t level, PrimTreeDrawProps& props);
    virtual void drawKindLevel(RenderSurface* surface, Node* node, std::uint32_t level, PrimTreeDrawProps& props);
    // Draws every buffer of the leaf as primitives of `kind`, with the vertex
    // attributes the working flags and the kind call for.
    virtual void drawLeaf(RenderSurface* surface, PrimTreeDrawProps& props, PrimitiveTreeLeaf& leaf,
                          std::uint32_t kind);

protected:
    using Handler = void (PrimitiveTree::*)(RenderSurface*, Node*, std::uint32_t, PrimTreeDrawProps&);
    struct Level {
        std::uint32_t attribute;  // keys the children of the level's nodes
        Handler draw;             // null: the handler of the row above draws this level too
    };
    using Levels = std::vector<Level>;

    // This class's rows, top down.
    static const Levels& defaultLevels();
    // Replaces the tree's order by the attributes of `levels` and dispatches
    // by them from now on; `levels` must outlive the tree, and the tree must
    // be empty.
    void setLevels(const Levels& levels);

    // The attributes the buffers send for a group of `kind` under `props`.
    static PrimitiveBuffer::Attribs chooseAttribs(const PrimTreeDrawProps& props, bool lit);
    // Kinds drawn without lighting: points, lines, line strips, line loops.
    static bool isUnlitKind(std::uint32_t kind);

    PrimTreeDrawProps* d_drawProps;  // counted; never null
    std::uint8_t d_pass = 1;         // opaque value of the groups the current render call draws
    std::uint8_t d_immediate = 1;    // buffers draw in immediate mode
    std::uint8_t d_indexed = 1;      // buffers draw only their selected primitives
    const Levels* d_levels;          // the rows drawLevel dispatches by; never null

private:
    bool renderPass(RenderSurface* surface, std::uint8_t pass);
};
