// VestraPrimitiveTree: the model viewer's primitive tree. Its levels are
// opacity, selected, shown, texture, line width, point size, kind; the
// selection handler takes the selected and shown levels together and draws:
//
//   shown, unselected     normally (as unlit lines in wireframe mode), with
//                         black edges over them in outline mode
//   shown, selected       normally, then a yellow hatch over exactly its
//                         pixels (stencil-masked, stipple A)
//   hidden, selected      as a sparse yellow hatch (stipple B)
//   hidden, unselected    not at all
//
// and then a 3-pixel yellow outline round every selected group. In
// wireframe mode selected groups get only the outline.
#pragma once

#include "scene3d/prim/PrimitiveTree.h"

#include <cstdint>

class VestraPrimitiveTree : public PrimitiveTree {
public:
    // Draw properties: a VestraDrawProps with defaults.
    VestraPrimitiveTree();
    ~VestraPrimitiveTree() override = default;

    // Draws the selected level and the shown level below it; `level` is
    // the selected level.
    virtual void drawSelectionLevel(RenderSurface* surface, Node* node, std::uint32_t level, PrimTreeDrawProps& props);

    // The 32 x 32 polygon stipples, 128 bytes each, made on first use: A is
    // the dense hatch over shown selected groups (rows alternating
    // 0x11111111 and 0x44444444), B the sparse one over hidden selected
    // groups (rows 0x11111111, 0, 0x44444444, 0).
    static const std::uint8_t* stippleA();
    static const std::uint8_t* stippleB();

private:
    // The base rows with selected and shown between opacity and texture.
    static const Levels& vestraLevels();

    // A quad over the whole viewport in the current colour, without depth
    // test or depth writes.
    static void drawScreenQuad();
    static void setStipple(const std::uint8_t* pattern);
};
