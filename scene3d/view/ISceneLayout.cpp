/*
 * Keeps the stack of layers a surface shows, holding one counted reference to each, bottom-most
 * first. `setSize` stores the surface size and runs `updateLayout`, which passes every layer
 * through the overridable `layoutLayer` to get its rectangle. `bind` renders the stack bottom to
 * top and skips any layer whose rectangle lies wholly inside an opaque layer drawn above it.
 * `insertLayer` and `removeLayer` keep references and listener registrations in step, and the
 * destructor releases both for every layer still listed.
 */
#include "scene3d/view/ISceneLayout.h"

#include "scene3d/view/Layer.h"
#include "scene3d/surface/RenderSurface.h"

#include <algorithm>

ISceneLayout::~ISceneLayout()
{
    // Releases what `insertLayer` took: the listener registration and the single reference held
    // for each listed layer.
    for (Layer* layer : d_layers) {
        layer->removeListener(this);
        layer->unref();
    }
}

BoundsCalculator<double>& ISceneLayout::addBounds(BoundsCalculator<double>& calc)
{
    // Hidden layers add nothing; `calc` gathers bounds from every visible layer and is returned so
    // calls can be chained.
    for (Layer* layer : d_layers)
        if (layer->isVisible()) layer->addBounds(calc);
    return calc;
}

void ISceneLayout::setSize(std::uint32_t width, std::uint32_t height)
{
    d_width = width;
    d_height = height;
    updateLayout();
}

void ISceneLayout::updateLayout()
{
    // Over a copy: a layer's change notice may reach code that edits the list.
    std::vector<Layer*> layers = d_layers;
    for (Layer* layer : layers) layoutLayer(layer);
}

const std::vector<Layer*>& ISceneLayout::getLayers(RenderSurface*)
{
    return d_layers;
}

void ISceneLayout::layoutLayer(Layer* layer)
{
    // The base layout gives every layer the whole surface, (0, 0, d_width, d_height).
    layer->setViewport(Viewport(0, 0, static_cast<int>(d_width), static_cast<int>(d_height)));
}

bool ISceneLayout::renderLayer(RenderSurface* surface, Layer* layer)
{
    // When the surface rejects the rectangle, the layer is not bound and nothing is drawn for it.
    if (!surface->setViewport(layer->getViewport())) return false;
    return layer->bind(surface);
}

namespace {
// Whether rectangle a lies entirely within b. The inclusive right and top edges are computed in
// long long so x + width cannot overflow int. Example: a = (10, 10, 5, 5) gives ax1 = 14; b = (0,
// 0, 100, 100) gives bx1 = 99; so a is inside. Equal rectangles count as inside.
bool inside(const Viewport& a, const Viewport& b)
{
    const long long ax1 = static_cast<long long>(a.d_x) + a.d_width - 1,
                    ay1 = static_cast<long long>(a.d_y) + a.d_height - 1;
    const long long bx1 = static_cast<long long>(b.d_x) + b.d_width - 1,
                    by1 = static_cast<long long>(b.d_y) + b.d_height - 1;
    return a.d_x >= b.d_x && ax1 <= bx1 && a.d_y >= b.d_y && ay1 <= by1;
}
}  // namespace

bool ISceneLayout::bind(RenderSurface* surface)
{
    // Nothing is drawn when the base binding fails.
    if (!IBindable::bind(surface)) return false;
    // Held for the frame: drawing a layer may change the list.
    std::vector<Layer*> layers = getLayers(surface);
    // Each layer is referenced for the whole pass, so one removed while another draws stays alive
    // until it has been rendered.
    for (Layer* layer : layers) layer->ref();
    std::vector<bool> draw(layers.size(), true);
    // Walks from the top layer down. Each opaque layer that is still drawn hides every lower layer
    // lying inside it, and a layer that is already hidden hides nothing. Example: [A whole, B
    // whole and opaque, C inset]: at B, A is inside B, so only B and C are drawn.
    for (std::size_t i = layers.size(); i-- > 0;) {
        if (!draw[i] || !layers[i]->isOpaque(surface)) continue;
        for (std::size_t j = 0; j < i; ++j)
            if (draw[j] && inside(layers[j]->getViewport(), layers[i]->getViewport())) draw[j] = false;
    }
    // Bottom-first order, so upper layers draw over lower ones. A layer that fails to render does
    // not stop the rest, and `bind` still returns true.
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (draw[i]) renderLayer(surface, layers[i]);
    // Balances the references taken before drawing.
    for (Layer* layer : layers) layer->unref();
    return true;
}

void ISceneLayout::insertLayer(Layer* layer, std::size_t index, bool listen)
{
    // A null layer is ignored.
    if (!layer) return;
    auto it = std::find(d_layers.begin(), d_layers.end(), layer);
    // A listed layer is taken out of its old place and keeps its reference. Its listener is
    // dropped so that `listen` alone decides whether it is registered again.
    if (it != d_layers.end()) {
        d_layers.erase(it);
        layer->removeListener(this);
    } else {
        // A new layer gains the one reference the layout holds for it.
        layer->ref();
    }
    if (listen) layer->addListener(this);
    // The index is clamped after any removal, so it counts positions without the layer. Example:
    // [A, B, C] with A inserted at 2 gives [B, C] and then [B, C, A].
    if (index > d_layers.size()) index = d_layers.size();
    d_layers.insert(d_layers.begin() + static_cast<std::ptrdiff_t>(index), layer);
}

bool ISceneLayout::removeLayer(Layer* layer)
{
    auto it = std::find(d_layers.begin(), d_layers.end(), layer);
    if (it == d_layers.end()) return false;
    // Undoes both what `insertLayer` set up: the listener and the reference.
    d_layers.erase(it);
    layer->removeListener(this);
    layer->unref();
    return true;
}
