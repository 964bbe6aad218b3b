/*
 * Draws the model viewer's tree, with one handler for the selected and shown levels, which the
 * class inserts after opacity. drawSelectionLevel finds up to three child groups by their selected
 * and shown values. It draws them under saved GL state: fills, stencil-masked or stippled hatches,
 * and line outlines. Finally it draws the thick outline of selected groups. The two stipple
 * patterns are built once from short row periods. setStipple and drawScreenQuad isolate the
 * pixel-store and matrix state they change.
 */
#include "scene3d/prim/VestraPrimitiveTree.h"

#include "scene3d/prim/PrimitiveAttrSet.h"
#include "scene3d/prim/VestraDrawProps.h"
#include "scene3d/prim/VestraPrimAttrSet.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>

namespace {

using Pattern = std::array<std::uint8_t, 128>;

// One byte per row of the period, filling the row's four bytes; the period
// repeats down the 32 rows.
Pattern makeStipple(std::initializer_list<std::uint8_t> rowBytes)
{
    // Zero-initialised, then every one of the 128 bytes is written below.
    Pattern pattern{};
    // rowBytes must not be empty, because the row index is taken modulo its size.
    const std::size_t period = rowBytes.size();
    // Row r uses byte r % period: with {0x11, 0x00, 0x44, 0x00}, row 5 takes index 1 and is all
    // 0x00, and row 6 takes 0x44.
    for (std::size_t row = 0; row < 32; ++row)
        for (std::size_t b = 0; b < 4; ++b) pattern[4 * row + b] = *(rowBytes.begin() + row % period);
    return pattern;
}

}  // namespace

VestraPrimitiveTree::VestraPrimitiveTree()
{
    // The props start with the VestraDrawProps defaults: lit, light not at the eye, no wireframe,
    // no outlines.
    VestraDrawProps* props = new VestraDrawProps();
    setDrawProps(props);
    // The reference made by new is given up once the props are installed.
    props->unref();
    setLevels(vestraLevels());
}

const PrimitiveTree::Levels& VestraPrimitiveTree::vestraLevels()
{
    // Built once on first call and shared by every tree of this class.
    static const Levels levels = [] {
        Levels rows = defaultLevels();
        const auto opacity = std::find_if(rows.begin(), rows.end(),
                                          [](const Level& row) { return row.attribute == PrimitiveAttrSet::kOpaque; });
        // The table is installed only on trees of this class, so the handler
        // always runs on one.
        const auto selection = static_cast<Handler>(&VestraPrimitiveTree::drawSelectionLevel);
        // The shown row gets no handler because the selection handler consumes both levels and
        // draws from level + 2.
        rows.insert(opacity + 1, {{VestraPrimAttrSet::kSelected, selection}, {VestraPrimAttrSet::kShown, nullptr}});
        return rows;
    }();
    return levels;
}

const std::uint8_t* VestraPrimitiveTree::stippleA()
{
    static const Pattern pattern = makeStipple({0x11, 0x44});
    return pattern.data();
}

const std::uint8_t* VestraPrimitiveTree::stippleB()
{
    static const Pattern pattern = makeStipple({0x11, 0x00, 0x44, 0x00});
    return pattern.data();
}

void VestraPrimitiveTree::drawSelectionLevel(RenderSurface* surface, Node* node, std::uint32_t level,
                                             PrimTreeDrawProps& props)
{
    Branch* branch = node->asBranch();
    if (!branch) return;
    // Children are indexed by attribute value: first by selected, then, under that branch, by
    // shown.
    auto group = [&](std::uint64_t selected, std::uint64_t shown) -> Node* {
        Node* bySelection = branch->child(selected);
        Branch* b = bySelection ? bySelection->asBranch() : nullptr;
        return b ? b->child(shown) : nullptr;
    };
    Node* selectedShown = group(1, 1);
    Node* selectedHidden = group(1, 0);
    Node* unselectedShown = group(0, 1);
    // The hidden and unselected group is never fetched, so it is never drawn.
    const std::uint32_t next = level + 2;  // below the shown level

    // Positions only, in the current colour.
    PrimTreeDrawProps* plain = props.create();
    plain->copyFrom(props);
    plain->setTextures(false);
    plain->setColors(false);
    plain->setUseColors(false);
    plain->setUseTexCoords(false);
    plain->setUseNormals(false);

    const auto* vestra = dynamic_cast<const VestraDrawProps*>(&props);
    const bool wireframe = vestra && vestra->getWireframe();
    const bool outlines = vestra && vestra->getOutlines();

    // The stencil group too, so that the stencil settings below do not outlive the pass.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_STIPPLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT |
                 GL_POINT_BIT | GL_STENCIL_BUFFER_BIT);
    // In wireframe mode the selected groups get no fill or hatch, only the final yellow outline.
    if (wireframe) {
        glDisable(GL_CULL_FACE);
        if (unselectedShown) {
            glDisable(GL_LIGHTING);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            props.setTextures(false);
            drawLevel(surface, unselectedShown, next, props);
        }
    } else {
        drawLevel(surface, unselectedShown, next, props);
        if (selectedShown) {
            // Mark the selected group's pixels, then hatch exactly those.
            glClearStencil(0);
            glStencilMask(~0u);
            glStencilFunc(GL_ALWAYS, 1, ~0u);
            // Only fragments that pass the depth test write 1, so just the visible pixels of the
            // selected group are marked.
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glEnable(GL_STENCIL_TEST);
            glClear(GL_STENCIL_BUFFER_BIT);
            drawLevel(surface, selectedShown, next, props);
            glDisable(GL_LIGHTING);
            glColor4f(1, 1, 0, 1);
            glEnable(GL_POLYGON_STIPPLE);
            setStipple(stippleA());
            // The full-screen quad ignores depth, so the stencil alone limits the hatch to the
            // marked pixels.
            glStencilFunc(GL_EQUAL, 1, ~0u);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            drawScreenQuad();
            glDisable(GL_POLYGON_STIPPLE);
            glDisable(GL_STENCIL_TEST);
        }
        if (selectedHidden) {
            glDisable(GL_LIGHTING);
            glColor4f(1, 1, 0, 1);
            glEnable(GL_POLYGON_STIPPLE);
            setStipple(stippleB());
            // Depth testing is still on, so the hatch of a hidden group shows only where nothing
            // nearer was drawn.
            drawLevel(surface, selectedHidden, next, *plain);
            glDisable(GL_POLYGON_STIPPLE);
        }
        glDisable(GL_LIGHTING);
        if (outlines && unselectedShown) {
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glColor4f(0, 0, 0, 1);
            drawLevel(surface, unselectedShown, next, *plain);
        }
    }
    if (selectedShown || selectedHidden) {
        // LEQUAL lets the outline pass over the group's own filled pixels at the same depth.
        glDepthFunc(GL_LEQUAL);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_LIGHTING);
        glColor4f(1, 1, 0, 1);
        glLineWidth(3.0f);
        glPointSize(3.0f);
        drawLevel(surface, selectedShown, next, *plain);
        drawLevel(surface, selectedHidden, next, *plain);
    }
    plain->unref();
    glPopAttrib();
}

void VestraPrimitiveTree::drawScreenQuad()
{
    // GL_TRANSFORM_BIT brings back the caller's matrix mode, which is left on projection below.
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // Identity matrices map the corners (-1, -1) and (1, 1) onto the viewport corners.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

// The unpack state shapes how GL reads the pattern; use the defaults
// whatever an image upload left behind.
void VestraPrimitiveTree::setStipple(const std::uint8_t* pattern)
{
    // The caller's pixel-store settings come back with glPopClientAttrib.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // Rows of the 32-pixel pattern are 4 bytes, so an alignment of 4 adds no padding and row
    // length 0 keeps 32-pixel rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPolygonStipple(pattern);
    glPopClientAttrib();
}
