// nbGenericActor: the Java-driven generic actor
// (morvane.scene3d.nativebuffered.GenericActor). Its update record is empty.
//
// Methods (nothing written back; colours 4 f32 r, g, b, a; coordinates f64):
//   0 clearElements                     10 addTriangle  colour, normal 3, 3 x 3 vertices
//   1 updateBounds                      11 -
//   2 -                                 12 -
//   3 setVisible    u8                  13 (u8, read and not used)
//   4 -                                 14 setWireframe u8
//   5 (i32, read and not used)          15 setLineWidth f64
//   6 (i32 n, then n bytes, not used)   16 (8 bytes, read and not used)
//   7 addPoint      colour, position 3  17 (16 bytes, read and not used)
//   8 addLine       colour, start 3, end 3
//   9 addQuad       colour, normal 3, 4 x 3 vertices
//                                       18 setPointSize f64
#pragma once

#include "bridge/INativeObject.h"
#include "mv/GenericActor.h"

class nbGenericActor : public GenericActor, public INativeObject {
public:
    ~nbGenericActor() override = default;
    void update(TransferStream&) override {}
};
