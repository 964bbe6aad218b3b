// nbGeomDisplay: the Java-driven geometry display
// (vestra.mv.displays.GeomDisplay).
//
// Update record:
//   u8 shown, u8 selected
//   3 f32 texture origin x, y, z (for this record only)
//   4 u32 counts: quads, triangles, lines, points
//   the quad records, then the triangle, line and point records, each:
//     reference   material display (a SurfaceDisplay), or 0
//     u8          1 when a colour follows
//     4 f32       red, green, blue, alpha in 0..1 (only after a 1)
//     f32         line width, f32 point size
//     3 f64       normal, shared by the vertices
//     n x 3 f64   the 4, 3, 2 or 1 vertex positions
// A record without a colour takes its material display's; one with neither
// is refused. Counts that the rest of the batch cannot hold are refused
// before anything is reserved. A refused update leaves the display as it was.
// Methods (nothing written back):
//   0 setSelected  u8
//   1 setShown     u8
#pragma once

#include "bridge/INativeObject.h"
#include "mv/GeomDisplay.h"

class nbGeomDisplay : public GeomDisplay, public INativeObject {
public:
    // Fewest bytes a record of each kind (quad, triangle, line, point) takes.
    static constexpr std::uint64_t kMinRecordBytes[4] = {133, 109, 85, 61};

    ~nbGeomDisplay() override = default;
    void update(TransferStream& stream) override;
};
