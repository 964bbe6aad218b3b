// nbGridDisplay: the Java-driven mesh display (vestra.mv.displays.GridDisplay).
// No methods.
//
// Update record:
//   reference   draw properties (a VestraDrawProps), or 0
//   6 f64       mesh box: min x, y, z, max x, y, z
//   u32 n, n f64   grid coordinates along x; then along y; then along z
//   u8          show quads
//   when show quads is non-zero:
//     reference   material display (a SurfaceDisplay), or 0
//     u32 n, n x (4 x 3 f64)   the quads, four corners each
//   u8          show outline
//   u8          show grid lines
//   4 f32       outline colour, red, green, blue, alpha in 0..1
//   4 f32       grid colour
//   reference   camera, or 0
// Lists longer than the rest of the batch can hold are refused before
// anything is allocated; a refused record leaves the display as it was.
#pragma once

#include "bridge/INativeObject.h"
#include "mv/GridDisplay.h"

class nbGridDisplay : public GridDisplay, public INativeObject {
public:
    ~nbGridDisplay() override = default;
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
