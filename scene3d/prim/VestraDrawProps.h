// VestraDrawProps: the model viewer's draw modes (Java class
// vestra.mv.VestraDrawProps). Adds to the tree's flags the lighting choices
// that the model scene reads and the wireframe and outline modes of the
// selection pass.
#pragma once

#include "scene3d/prim/PrimTreeDrawProps.h"

#include <cstdint>

class VestraDrawProps : public PrimTreeDrawProps {
public:
    VestraDrawProps() = default;
    ~VestraDrawProps() override = default;

    // The base flags, notified; then, from another VestraDrawProps, the four
    // of this class, notified again.
    void copyFrom(const PrimTreeDrawProps& other) override;
    VestraDrawProps* create() const override;
    // Sets all five flags at once and notifies once, whether or not any changed.
    void setAll(bool lighting, bool lightAtEye, bool wireframe, bool outlines, bool textures);

    bool getLighting() const { return d_lighting != 0; }
    bool getLightAtEye() const { return d_lightAtEye != 0; }
    bool getWireframe() const { return d_wireframe != 0; }
    bool getOutlines() const { return d_outlines != 0; }

    // Each notifies when the value changes.
    void setLighting(bool on) { setFlag(d_lighting, on); }
    void setLightAtEye(bool on) { setFlag(d_lightAtEye, on); }
    void setWireframe(bool on) { setFlag(d_wireframe, on); }
    void setOutlines(bool on) { setFlag(d_outlines, on); }

private:
    std::uint8_t d_lighting = 1;    // the model scene lights its displays
    std::uint8_t d_lightAtEye = 0;  // the model scene's light sits at the eye
    std::uint8_t d_wireframe = 0;   // shown groups as unlit lines, selected ones as outlines only
    std::uint8_t d_outlines = 0;    // black edges over shown groups
};
