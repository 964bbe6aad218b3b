// ClearableBackground: a background that clears the colour, depth and
// stencil buffers of its scene's rectangle to values it is given. Which
// buffers it clears is chosen by three flags; with none set it issues no
// clear at all. The rectangle is enforced by the scissor box the surface
// sets for the scene, not by the background.
#pragma once

#include "scene3d/view/IBackground.h"

#include <cstdint>

class ClearableBackground : public IBackground {
public:
    ClearableBackground() = default;
    ~ClearableBackground() override = default;

    // Clears the flagged buffers once, after the base binding. False, with
    // nothing cleared, when the surface cannot be made current.
    bool bind(RenderSurface* surface) override;

    // Each setter stores the value and marks the background modified.
    void setClearColor(bool clear);
    void setClearDepth(bool clear);
    void setClearStencil(bool clear);
    void setDepth(double depth);
    void setStencil(std::int32_t stencil);

    bool clearsColor() const { return d_clearColor != 0; }
    bool clearsDepth() const { return d_clearDepth != 0; }
    bool clearsStencil() const { return d_clearStencil != 0; }
    double depth() const { return d_depth; }
    std::int32_t stencil() const { return d_stencil; }

protected:
    std::uint8_t d_clearStencil = 0;
    std::uint8_t d_clearColor = 0;
    std::uint8_t d_clearDepth = 0;
    double d_depth = 0.0;        // depth clear value
    std::int32_t d_stencil = 0;  // stencil clear value
};
