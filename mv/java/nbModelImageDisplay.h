// The Java-driven model image displays. None has methods.
//
// nbModelImageDisplay (vestra.mv.displays.ModelImageDisplay), update record:
//   u8     visible
//   10 f64 model x, model y (where the anchor goes), anchor x, anchor y
//          (image pixels), reference points x1, y1, x2, y2 (image pixels),
//          reference distance (model units), elevation
//   f32    opacity
// nbBufferModelImageDisplay (vestra.mv.displays.BufferModelImageDisplay):
//   the record above, then a reference to the Image to show (0: none)
// nbFileModelImageDisplay (vestra.mv.displays.FileModelImageDisplay):
//   the record above, then a string: the name of the image (filed in the
//   ImageManager, else a file), or none
#pragma once

#include "bridge/INativeObject.h"
#include "mv/FileModelImageDisplay.h"
#include "mv/ModelImageDisplay.h"

class TransferStream;

// The record all three share; `visible` receives its first field.
ModelImageDisplay::Calibration readCalibration(TransferStream& stream, bool& visible);

class nbModelImageDisplay : public ModelImageDisplay, public INativeObject {
public:
    ~nbModelImageDisplay() override = default;
    void update(TransferStream& stream) override;
};

class nbBufferModelImageDisplay : public ModelImageDisplay, public INativeObject {
public:
    ~nbBufferModelImageDisplay() override = default;
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};

class nbFileModelImageDisplay : public FileModelImageDisplay, public INativeObject {
public:
    ~nbFileModelImageDisplay() override = default;
    // Reads the whole record before changing anything.
    void update(TransferStream& stream) override;
};
