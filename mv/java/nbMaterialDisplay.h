// nbMaterialDisplay: the Java-driven surface material
// (vestra.mv.displays.SurfaceDisplay). No methods.
//
// Update record:
//   4 f32 red, green, blue, alpha in 0..1 (stored as bytes, x 255 truncated)
//   string texture image file name, or none
//   2 f64 tile width, tile height (only when a file name was given)
// With a file name the material takes that file's texture from the texture
// cache (none when the file cannot be read); without one it is untextured.
#pragma once

#include "bridge/INativeObject.h"
#include "mv/MaterialDisplay.h"

class nbMaterialDisplay : public MaterialDisplay, public INativeObject {
public:
    ~nbMaterialDisplay() override = default;
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
