// nbImage: the Java-driven Image (morvane.scene3d.nativebuffered.Image),
// created empty; the Java side fills it through Image.allocate
// (ImageExports.cpp), which gives it pixels in a direct buffer Java owns.
// No update record; methods:
//   0 layout() -> u32 row pitch, then three bytes: the positions of red,
//     green and blue within a pixel (2, 1, 0 on a little-endian host)
//   1 setSourceName(string name)   null sets ""; unpaired surrogates refused
#pragma once

#include "bridge/INativeObject.h"
#include "scene3d/image/Image.h"

class nbImage : public Image, public INativeObject {
public:
    ~nbImage() override = default;
    void update(TransferStream&) override {}
};
