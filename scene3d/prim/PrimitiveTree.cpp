/*
 * Draws the primitives held in the attribute tree one GL state group at a time. render and
 * renderBlended set the pass and give drawLevel a working copy of the draw properties. drawLevel
 * looks up the handler of the level's row in d_levels and calls it. Each handler sets its GL state
 * per child and calls drawLevel one level down, until drawKindLevel reaches the leaves and
 * drawLeaf picks the vertex attributes. setImmediate, setIndexed, update and addBounds walk every
 * leaf instead of descending by level.
 */
#include "scene3d/prim/PrimitiveTree.h"

#include "scene3d/image/ITexture.h"
#include "scene3d/prim/Material.h"
#include "scene3d/prim/PrimKind.h"
#include "scene3d/prim/PrimTreeDrawProps.h"
#include "scene3d/prim/PrimitiveAttrSet.h"
#include "util/Assert.h"

#include <GL/gl.h>

#include <cstring>

namespace {

// The low 32 bits of the key are taken as the bit pattern of a float; memcpy copies the bits
// without reading the integer through a float pointer.
float keyToFloat(std::uint64_t key)
{
    const auto bits = static_cast<std::uint32_t>(key);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// GL refuses widths and sizes that are not positive, which would leave the
// previous group's value in force.
float positiveOrOne(float value)
{
    // Zero, negative values and NaN all give 1.0, since a NaN compares false with 0.
    return value > 0.0f ? value : 1.0f;
}

}  // namespace

// d_levels points at the default table from the start, so drawLevel never sees a null table, but
// d_order stays empty until useDefaultOrder or setLevels.
PrimitiveTree::PrimitiveTree() : d_drawProps(new PrimTreeDrawProps()), d_levels(&defaultLevels()) {}

PrimitiveTree::~PrimitiveTree()
{
    clear();
    // The draw properties are reference counted, so they are released with unref instead of being
    // deleted.
    d_drawProps->unref();
}

void PrimitiveTree::useDefaultOrder()
{
    setLevels(defaultLevels());
}

const PrimitiveTree::Levels& PrimitiveTree::defaultLevels()
{
    // Built once on first call; because its address is stored in d_levels, it lives as long as the
    // program.
    static const Levels levels = {
        {PrimitiveAttrSet::kOpaque, &PrimitiveTree::drawOpacityLevel},
        {PrimitiveAttrSet::kTexture, &PrimitiveTree::drawTextureLevel},
        {PrimitiveAttrSet::kLineWidth, &PrimitiveTree::drawLineWidthLevel},
        {PrimitiveAttrSet::kPointSize, &PrimitiveTree::drawPointSizeLevel},
        {PrimitiveAttrSet::kKind, &PrimitiveTree::drawKindLevel},
    };
    return levels;
}

void PrimitiveTree::setLevels(const Levels& levels)
{
    // Existing nodes are keyed by the old order, so the order may only change while there is no
    // root.
    VISTREL_ASSERT("scene3d/PrimitiveTree", d_root == 0);
    d_order.clear();
    // The tree's order and the dispatch table both come from the same rows, top down.
    for (const Level& row : levels) appendLevel(row.attribute);
    d_levels = &levels;
}

bool PrimitiveTree::render(RenderSurface* surface)
{
    return renderPass(surface, 1);
}

bool PrimitiveTree::renderBlended(RenderSurface* surface)
{
    return renderPass(surface, 0);
}

bool PrimitiveTree::renderPass(RenderSurface* surface, std::uint8_t pass)
{
    // d_pass is set before the checks, so currentPass reports the requested pass even when nothing
    // is drawn.
    d_pass = pass;
    if (!isVisible()) return true;
    // Pruning can remove the last nodes, so the root is tested only after it.
    prune();
    if (!d_root) return true;
    // A null surface fails only when there is something to draw; an invisible or empty tree still
    // returns true.
    if (!surface) return false;
    d_surface = surface;
    // Handlers switch flags on the working props, so drawing on a copy leaves d_drawProps
    // unchanged between passes; unref releases the copy afterwards.
    PrimTreeDrawProps* props = d_drawProps->create();
    props->copyFrom(*d_drawProps);
    drawLevel(surface, d_root, 0, *props);
    props->unref();
    return true;
}

BoundsCalculator<double>& PrimitiveTree::addBounds(BoundsCalculator<double>& calc)
{
    BoundingBox3<float> box;
    forEachLeaf([&](Leaf& leaf) { static_cast<PrimitiveTreeLeaf&>(leaf).getBounds(box); });
    // When no leaf has bounds the box stays invalid and the calculator is returned unchanged.
    if (!box.isValid()) return calc;
    // Adding the two corners is enough for the calculator to cover the whole box.
    calc.addPoint(box.d_min[0], box.d_min[1], box.d_min[2]);
    calc.addPoint(box.d_max[0], box.d_max[1], box.d_max[2]);
    return calc;
}

PrimitiveTree::Leaf* PrimitiveTree::createLeaf(std::uint32_t attrIndex, AttributeSet* attrSet)
{
    // New leaves take the tree's current modes, so a leaf made after setImmediate or setIndexed
    // matches the existing ones.
    return new PrimitiveTreeLeaf(attrIndex, attrSet, d_immediate != 0, d_indexed != 0);
}

void PrimitiveTree::setDrawProps(PrimTreeDrawProps* props)
{
    // assign moves the reference counts; ignoring null keeps d_drawProps non-null.
    if (props) RefObject::assign(d_drawProps, props);
}

void PrimitiveTree::setImmediate(bool immediate)
{
    const std::uint8_t value = immediate ? 1 : 0;
    // An unchanged value returns early and skips the walk over every leaf.
    if (d_immediate == value) return;
    d_immediate = value;
    forEachLeaf([&](Leaf& leaf) { static_cast<PrimitiveTreeLeaf&>(leaf).setImmediate(immediate); });
}

void PrimitiveTree::setIndexed(bool indexed)
{
    const std::uint8_t value = indexed ? 1 : 0;
    if (d_indexed == value) return;
    d_indexed = value;
    forEachLeaf([&](Leaf& leaf) { static_cast<PrimitiveTreeLeaf&>(leaf).setIndexed(indexed); });
}

void PrimitiveTree::update(RenderSurface* surface, bool resetSelection)
{
    forEachLeaf([&](Leaf& leaf) { static_cast<PrimitiveTreeLeaf&>(leaf).update(surface, resetSelection); });
}

void PrimitiveTree::drawLevel(RenderSurface* surface, Node* node, std::uint32_t level, PrimTreeDrawProps& props)
{
    // An index past the table ends the descent: with the five default rows, level 5 draws nothing.
    if (!node || level >= d_levels->size()) return;
    const Handler draw = (*d_levels)[level].draw;
    // The handlers are virtual, so the call through the member pointer still reaches a subclass
    // override.
    if (draw) (this->*draw)(surface, node, level, props);
}

void PrimitiveTree::drawOpacityLevel(RenderSurface* surface, Node* node, std::uint32_t level, PrimTreeDrawProps& props)
{
    Branch* branch = node->asBranch();
    if (!branch) return;
    glEnable(GL_COLOR_MATERIAL);
    // The opacity branch's children are keyed by pass value: render (1) draws the opaque child,
    // renderBlended (0) the translucent one, and the other child is skipped.
    drawLevel(surface, branch->child(d_pass), level + 1, props);
    // Texture and color-material state set by lower levels is cleared, so drawing after the tree
    // does not inherit it.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
}

void PrimitiveTree::drawTextureLevel(RenderSurface* surface, Node* node, std::uint32_t level, PrimTreeDrawProps& props)
{
    Branch* branch = node->asBranch();
    if (!branch) return;
    for (auto& child : branch->children()) {
        // The child key holds a Material pointer; key 0 gives no material and so no texture.
        const auto* material = reinterpret_cast<const Material*>(static_cast<std::uintptr_t>(child.first));
        ITexture* texture = material ? material->getTexture() : nullptr;
        // A group that has a texture while props.getTextures() is false is neither textured nor
        // plain, and draws with the flags its parent gave it.
        const bool textured = texture && props.getTextures();
        const bool plain = !texture && props.getColors();
        // Each group starts from the flags its parent level gave it.
        const bool useColors = props.getUseColors();
        const bool useTexCoords = props.getUseTexCoords();
        if (textured) {
            // Vertex colors are switched off for textured groups, so the current color is set to
            // opaque white.
            glColor4f(1, 1, 1, 1);
            glEnable(GL_TEXTURE_2D);
            texture->bind(surface);
            props.setUseTexCoords(true);
            props.setUseColors(false);
        } else if (plain) {
            props.setUseTexCoords(false);
            props.setUseColors(true);
        }
        drawLevel(surface, child.second, level + 1, props);
        if (textured) {
            glDisable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        // Restoring the flags after each child keeps one group's choice from leaking into its
        // siblings.
        props.setUseColors(useColors);
        props.setUseTexCoords(useTexCoords);
    }
}

void PrimitiveTree::drawLineWidthLevel(RenderSurface* surface, Node* node, std::uint32_t level,
                                       PrimTreeDrawProps& props)
{
    Branch* branch = node->asBranch();
    if (!branch) return;
    // The initial 1.0 stands in for the line width if the query leaves the value unwritten.
    GLfloat saved = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &saved);
    glPushAttrib(GL_LINE_BIT);
    for (auto& child : branch->children()) {
        // Widths are offsets from the width in force on entry: a key float of 2.0 with a saved
        // width of 1.5 gives 2.0 + 1.5 - 1.0 = 2.5, and a key of 1.0 keeps the saved width.
        glLineWidth(positiveOrOne(keyToFloat(child.first) + saved - 1.0f));
        drawLevel(surface, child.second, level + 1, props);
    }
    // Restores the line width that was in force before this level.
    glPopAttrib();
}

void PrimitiveTree::drawPointSizeLevel(RenderSurface* surface, Node* node, std::uint32_t level,
                                       PrimTreeDrawProps& props)
{
    Branch* branch = node->asBranch();
    if (!branch) return;
    GLfloat saved = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &saved);
    glPushAttrib(GL_POINT_BIT);
    for (auto& child : branch->children()) {
        // Same offset rule as line widths: a key float of 3.0 with a saved size of 1.0 gives a
        // size of 3.0.
        glPointSize(positiveOrOne(keyToFloat(child.first) + saved - 1.0f));
        drawLevel(surface, child.second, level + 1, props);
    }
    glPopAttrib();
}

void PrimitiveTree::drawKindLevel(RenderSurface* surface, Node* node, std::uint32_t, PrimTreeDrawProps& props)
{
    Branch* branch = node->asBranch();
    if (!branch) return;
    for (auto& child : branch->children()) {
        // Children here are keyed by primitive kind; branch children and empty leaves are skipped.
        Leaf* leaf = child.second->asLeaf();
        if (leaf && !leaf->isEmpty())
            drawLeaf(surface, props, static_cast<PrimitiveTreeLeaf&>(*leaf), static_cast<std::uint32_t>(child.first));
    }
}

void PrimitiveTree::drawLeaf(RenderSurface* surface, PrimTreeDrawProps& props, PrimitiveTreeLeaf& leaf,
                             std::uint32_t kind)
{
    // Blending, point smoothing and lighting, enabled or disabled below, are restored by
    // glPopAttrib.
    glPushAttrib(GL_ENABLE_BIT);
    const bool lit = !isUnlitKind(kind);
    // Points are drawn smoothed and blended by their alpha.
    if (kind == PrimKind::kPoints) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POINT_SMOOTH);
    }
    // Unlit kinds turn normals off on the shared working props, so the flag is saved here and
    // restored for the next kind.
    const bool useNormals = props.getUseNormals();
    if (!lit) {
        props.setUseNormals(false);
        glDisable(GL_LIGHTING);
    }
    leaf.draw(surface, kind, chooseAttribs(props, lit));
    glPopAttrib();
    props.setUseNormals(useNormals);
}

PrimitiveBuffer::Attribs PrimitiveTree::chooseAttribs(const PrimTreeDrawProps& props, bool lit)
{
    const bool normals = props.getUseNormals();
    // Colors win over texture coordinates: with colors, texture coordinates and normals all on and
    // lit, the result is kColorNormPos; unlit with colors it is kColorPos.
    if (props.getUseColors() && normals && lit) return PrimitiveBuffer::kColorNormPos;
    if (props.getUseTexCoords() && normals && lit) return PrimitiveBuffer::kTexNormPos;
    if (props.getUseColors()) return PrimitiveBuffer::kColorPos;
    if (props.getUseTexCoords()) return PrimitiveBuffer::kTexPos;
    if (normals) return PrimitiveBuffer::kNormPos;
    return PrimitiveBuffer::kPos;
}

bool PrimitiveTree::isUnlitKind(std::uint32_t kind)
{
    return kind == PrimKind::kPoints || kind == PrimKind::kLines || kind == PrimKind::kLineStrip ||
           kind == PrimKind::kLineLoop;
}
