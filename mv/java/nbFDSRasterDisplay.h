// nbFDSRasterDisplay: the Java-driven display of mesh cells
// (vestra.mv.displays.FDSObjRastDisplay).
//
// Update record:
//   u8     enabled; when 0 nothing follows and the display empties
//   u32    N, the number of cells the record carries at most; when 0
//          nothing follows and the display empties
//   u8, u8 selected, shown
//   u8     1 when a colour for all cells follows, then 4 f32 red, green,
//          blue, alpha in 0..1
//   u32    number of mesh groups, each:
//     reference   the GridDisplay the group's cells lie on
//     u32 m       then m cell blocks
//     u8          1 when one more cell block follows
//   cell block:
//     reference   material display (a SurfaceDisplay), or 0
//     3 f32       texture origin
//     u32 c, then c x (3 u32)   the cells' grid indices i, j, k
// A block's cells take the record's colour, else its material display's;
// they are textured when the material display has a texture. Refused,
// leaving the display as it was: a block with cells but no grid, or with
// neither colour nor material display; a cell outside its grid's
// coordinate lists; more cells than N.
// Methods (nothing written back):
//   0 setSelected  u8
//   1 setShown     u8
//   2 setEnabled   u8
#pragma once

#include "bridge/INativeObject.h"
#include "mv/FDSRasterDisplay.h"

class nbFDSRasterDisplay : public FDSRasterDisplay, public INativeObject {
public:
    ~nbFDSRasterDisplay() override = default;
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
